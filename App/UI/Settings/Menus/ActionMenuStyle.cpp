#include "App/UI/Settings/Menus/ActionMenuStyle.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace lumaret {

namespace {

constexpr int checkSide = 14;

const QStyleOptionMenuItem* imageItem(const QStyleOption* option) {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item == nullptr || item->menuItemType == QStyleOptionMenuItem::Separator ||
        !item->menuHasCheckableItems || item->maxIconWidth <= 0)
        return nullptr;
    return item;
}

} // namespace

ActionMenuStyle* ActionMenuStyle::shared() {
    // Never freed: menus may outlive any owner we could give it.
    static ActionMenuStyle* style = new ActionMenuStyle;
    return style;
}

QSize ActionMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                        const QSize& size, const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_MenuItem && imageItem(option) != nullptr)
        result.rwidth() += checkColumn;
    return result;
}

void ActionMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    const QStyleOptionMenuItem* item = element == CE_MenuItem ? imageItem(option) : nullptr;
    if (item == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    // The row's background (and its highlight) across the whole width.
    QStyleOptionMenuItem background(*item);
    background.text.clear();
    background.icon = QIcon();
    background.checked = false;
    background.checkType = QStyleOptionMenuItem::NotCheckable;
    QProxyStyle::drawControl(element, &background, painter, widget);
    // The item itself after the check column, unchecked (no sunken image),
    // over the highlight already drawn.
    QStyleOptionMenuItem content(*item);
    content.rect.setLeft(item->rect.left() + checkColumn);
    content.checked = false;
    content.palette.setColor(QPalette::Highlight, Qt::transparent);
    QProxyStyle::drawControl(element, &content, painter, widget);
    if (checked) {
        // Drawn as the style draws the check of an item without an image.
        QStyleOptionButton mark;
        mark.QStyleOption::operator=(*item);
        const int side = std::min(checkSide, item->rect.height());
        mark.rect = QRect(item->rect.left() + (checkColumn - side) / 2 + 2,
                          item->rect.top() + (item->rect.height() - side) / 2, side, side);
        mark.state = (item->state & (State_Enabled | State_Selected)) | State_On;
        proxy()->drawPrimitive(PE_IndicatorCheckBox, &mark, painter, widget);
    }
}

} // namespace lumaret
