/*
 * Shows a combo-box-style button that opens a QMenu it owns and displays the selected item's
 * title, or a placeholder when no item is selected. setMenu swaps menus: it reparents the new one,
 * reopens it where the old one stood if that was open, and deletes the old one later. Triggered
 * items go through picked, which drops submenu and stale items before selectItem checks one item
 * and itemPicked is emitted. Painting and sizing both use the option filled by initStyleOption. An
 * accessibility interface reports the title as the value, and menuClosed sends the Leave events
 * that an open menu kept from the window.
 */
#include "App/UI/Settings/Menus/PopUpButton.h"

#include "App/UI/Settings/Menus/ActionMenu.h"
#include "App/UI/Settings/Theme/SharedPalette.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace lumaret {

namespace {

// Any value outside the four cases falls back to the regular 13 px.
int pixelSize(ControlSize size) {
    switch (size) {
    case ControlSize::mini:
        return 9;
    case ControlSize::small:
        return 11;
    case ControlSize::regular:
        return 13;
    case ControlSize::large:
        return 15;
    }
    return 13;
}

constexpr int iconSide = 16;

// Presents the button as a menu button whose Value text is the shown title. Both the press action
// and the show-menu action open the popup.
class PopUpButtonAccessible final : public QAccessibleWidget {
public:
    explicit PopUpButtonAccessible(PopUpButton* button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return button()->title();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction())
            button()->showPopup();
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    PopUpButton* button() const { return static_cast<PopUpButton*>(widget()); }
};

// Qt asks each installed factory by class name. Returning null for other classes leaves them to
// the default interfaces, and the widget check guards the static_cast.
QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String(PopUpButton::staticMetaObject.className()) &&
        object != nullptr && object->isWidgetType())
        return new PopUpButtonAccessible(static_cast<PopUpButton*>(object));
    return nullptr;
}

} // namespace

PopUpButton::PopUpButton(QWidget* parent) : QWidget(parent) {
    // The function-local static makes the factory install once per process, when the first button
    // is constructed.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
    setFocusPolicy(Qt::StrongFocus);
    // Low hugging and compression resistance: it stretches and shrinks with its row.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QFont f = font();
    f.setPixelSize(pixelSize(controlSize_));
    setFont(f);
}

PopUpButton::~PopUpButton() = default;

void PopUpButton::setMenu(QMenu* menu) {
    if (menu == menu_)
        return;
    // QPointer turns null if the previous menu was already deleted, so the steps below skip it.
    QPointer<QMenu> previous = menu_;
    const bool wasOpen = previous && previous->isVisible();
    const QPoint openAt = wasOpen ? previous->pos() : QPoint();
    menu_ = menu;
    selected_ = nullptr;
    if (menu_) {
        // Passing the menu's own window flags keeps it a popup; a plain setParent would make it a
        // child widget. The button now deletes it with itself.
        if (menu_->parentWidget() != this)
            menu_->setParent(this, menu_->windowFlags());
        // The captured owner lets picked tell which menu reported the item after menus have been
        // swapped.
        connect(menu_, &QMenu::triggered, this,
                [this, owner = QPointer<QMenu>(menu_)](QAction* item) { picked(owner, item); });
        // Checked once the menus are gone and the pointer is free again.
        connect(menu_, &QMenu::aboutToHide, this, &PopUpButton::menuClosed, Qt::QueuedConnection);
    }
    if (previous) {
        // Cuts every connection from the old menu to this button, so its late signals reach
        // nothing. deleteLater lets it finish a signal it may still be emitting.
        previous->disconnect(this);
        if (wasOpen)
            previous->hide();
        previous->deleteLater();
    }
    // The new menu reopens at the old menu's position, so a rebuild while the menu is open keeps
    // it on screen.
    if (wasOpen && menu_)
        menu_->popup(openAt);
    updateGeometry();
    update();
}

int PopUpButton::itemCount() const {
    return menu_ ? static_cast<int>(menu_->actions().size()) : 0;
}

void PopUpButton::picked(QMenu* menu, QAction* item) {
    // The menu reports items of its submenus too, and a menu that was
    // replaced while its item ran may still report its own.
    if (menu == nullptr || menu != menu_ || !menu->actions().contains(item))
        return;
    selectItem(item);
    emit itemPicked(item);
}

// An open menu holds the pointer, so the window never hears of the pointer
// leaving it meanwhile (straight from a submenu out of the panel, say): the
// row under the button would stay lit. Tell the widgets from the button up
// what they missed.
void PopUpButton::menuClosed() {
    // Walks from the button up to its window. Only widgets still marked under the mouse whose
    // rectangle no longer holds the pointer are cleared and sent a Leave event.
    const QPoint pointer = QCursor::pos();
    for (QWidget* widget = this; widget != nullptr;
         widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (!widget->testAttribute(Qt::WA_UnderMouse) ||
            widget->rect().contains(widget->mapFromGlobal(pointer)))
            continue;
        widget->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

// Only checkable actions change, and exactly the matching one is checked. A null item unchecks all
// of them, and the title falls back to the placeholder.
void PopUpButton::selectItem(QAction* item) {
    selected_ = item;
    if (menu_) {
        for (QAction* each : menu_->actions())
            if (each->isCheckable())
                each->setChecked(each == item);
    }
    updateGeometry();
    update();
    // Assistive tools hear the new value at once.
    QAccessibleValueChangeEvent event(this, title());
    QAccessible::updateAccessibility(&event);
}

void PopUpButton::setPlaceholder(const QString& title) {
    if (title == placeholder_)
        return;
    placeholder_ = title;
    updateGeometry();
    update();
}

QString PopUpButton::title() const {
    return selected_ ? ActionMenu::shownTitle(selected_) : placeholder_;
}

void PopUpButton::setControlSize(ControlSize size) {
    if (size == controlSize_)
        return;
    controlSize_ = size;
    QFont f = font();
    f.setPixelSize(pixelSize(size));
    setFont(f);
    updateGeometry();
    update();
}

void PopUpButton::showPopup() {
    if (!menu_ || !isEnabled())
        return;
    // The selected item opens over the button, as a pop-up button's menu does:
    // QMenu itself puts the item it is given at the point.
    menu_->setMinimumWidth(width());
    menu_->popup(mapToGlobal(QPoint(0, 0)), selected_);
}

void PopUpButton::initStyleOption(QStyleOptionComboBox* option) const {
    option->initFrom(this);
    option->palette = SharedPalette::of(option->palette);
    option->editable = false;
    option->frame = true;
    option->currentText = title();
    if (selected_)
        option->currentIcon = selected_->icon();
    option->iconSize = QSize(iconSide, iconSide);
    // State_On while the menu is open lets the style draw the button as pressed.
    if (menu_ && menu_->isVisible())
        option->state |= QStyle::State_On;
}

QSize PopUpButton::sizeHint() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QFontMetrics metrics = fontMetrics();
    // With an 80 px title and an icon, the content is 80 + 16 + 4 = 100 px wide and max(font
    // height, 16) px tall, before the style adds its frame and arrow.
    int width = metrics.horizontalAdvance(option.currentText);
    if (!option.currentIcon.isNull())
        width += iconSide + 4;
    const QSize contents(width, std::max(metrics.height(), iconSide));
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

QSize PopUpButton::minimumSizeHint() const {
    // A minimum width of 0 lets the row squeeze the button, while its height stays fixed.
    return {0, sizeHint().height()};
}

void PopUpButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The frame and arrow are drawn first, then the label with its title and icon on top.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void PopUpButton::mousePressEvent(QMouseEvent* event) {
    // Only the left button opens the menu. Other buttons take QWidget's default handling.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        showPopup();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PopUpButton::keyPressEvent(QKeyEvent* event) {
    // Space, Return, Enter and the up and down arrows all open the menu rather than stepping
    // through the items.
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
    case Qt::Key_Up:
        event->accept();
        showPopup();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PopUpButton::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A new font or style changes the size hint, so the layout is told.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
}

} // namespace lumaret
