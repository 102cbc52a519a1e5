/*
 * Lays out and paints a section made of an optional caption, an island background drawn by
 * PanelIsland, and one content widget that the section reparents to itself. Layout::compute is a
 * pure function of width, glass look, caption presence and content height. heightForWidth,
 * sizeHint and currentLayout all go through it, so the height reported to the parent layout
 * matches the geometry that place() sets. place() runs on resize, layout requests, show and parent
 * changes; it positions the children and applies the island's content opacity, while paintEvent
 * draws only the island behind them.
 */
#include "App/UI/Settings/Components/InsetSection.h"

#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/Settings/Components/SectionTitle.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

// Rounds x, y, width and height separately to the nearest integer, halves away from zero: (0.5,
// 10.4, 99.6, 16) becomes (1, 10, 100, 16).
QRect whole(const QRectF& rect) {
    return QRect(static_cast<int>(std::lround(rect.x())), static_cast<int>(std::lround(rect.y())),
                 static_cast<int>(std::lround(rect.width())),
                 static_cast<int>(std::lround(rect.height())));
}

// Content shown at less than full opacity gets an effect; at full opacity none,
// so the usual case paints directly.
void setOpacity(QWidget* widget, double opacity) {
    // A null content or an absent caption makes this a no-op.
    if (widget == nullptr)
        return;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    // At full opacity any installed effect is removed, so the widget paints directly again.
    if (opacity >= 1) {
        if (effect != nullptr)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    // The effect is created once, parented to the widget, and then only its opacity is updated. An
    // effect of another type is replaced, and Qt deletes the old one.
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

// Glass with a caption, width 300, content 100: the title is at (8, 12, 292, 16), the content at y
// 30, and the island and height are 0..134. Flat look, same input: the title is at (0, 0, 300,
// 16), and the island and content are at y 20 with height 100, for a total height of 120.
InsetSection::Layout InsetSection::Layout::compute(double width, bool glass, bool hasTitle,
                                                   double contentHeight) {
    Layout layout;
    double y = 0;
    // In the flat look the caption is outside the island, so the island starts below the caption
    // and its gap.
    if (hasTitle && !glass) {
        layout.title = QRectF(0, 0, width, titleHeight);
        y = titleHeight + flatTitleGap;
    }
    const double islandTop = y;
    if (glass)
        y += glassPadding;
    if (hasTitle && glass) {
        y += glassTitleAbove;
        layout.title =
            QRectF(glassTitleInset, y, std::max(0.0, width - glassTitleInset), titleHeight);
        y += titleHeight + glassTitleBelow;
    }
    layout.content = QRectF(0, y, width, contentHeight);
    y += contentHeight;
    if (glass)
        y += glassPadding;
    // The island runs from its top to the end of the bottom padding, so on glass it includes the 4
    // pt above and below the rows.
    layout.island = QRectF(0, islandTop, width, y - islandTop);
    layout.height = y;
    return layout;
}

InsetSection::InsetSection(std::optional<QString> title, QWidget* content, QWidget* parent)
    : QWidget(parent), content_(content) {
    if (title)
        title_ = new SectionTitle(*title, this);
    if (content_) {
        content_->setParent(this);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

double InsetSection::contentHeight(int width) const {
    if (!content_)
        return 0;
    // Wrapping content answers heightForWidth; other content gives its size hint. An invalid hint
    // of -1 becomes 0 and is then clamped to the minimum height, so a fixed 40 pt box yields 40.
    int height = content_->hasHeightForWidth() ? content_->heightForWidth(width)
                                               : content_->sizeHint().height();
    // A content without a size hint (a fixed-size box) gives its bounds.
    return std::clamp(std::max(height, 0), content_->minimumHeight(), content_->maximumHeight());
}

InsetSection::Layout InsetSection::currentLayout() const {
    // The glass look is read afresh on every call, not cached.
    return Layout::compute(width(), PanelEnvironment::glass(this), title_ != nullptr,
                           contentHeight(width()));
}

QSize InsetSection::sizeHint() const {
    // The preferred width is the content's preferred width, and the height is computed for that
    // width.
    const int width = content_ ? content_->sizeHint().width() : 0;
    return {width, heightForWidth(width)};
}

QSize InsetSection::minimumSizeHint() const {
    // Any width is acceptable; the height is the one needed at the current width.
    return {0, heightForWidth(width())};
}

int InsetSection::heightForWidth(int width) const {
    const Layout layout = Layout::compute(width, PanelEnvironment::glass(this), title_ != nullptr,
                                          contentHeight(width));
    // Rounded up so fractional layouts are not clipped: 134.2 gives 135.
    return static_cast<int>(std::ceil(layout.height));
}

void InsetSection::place() {
    const Layout layout = currentLayout();
    if (title_ && layout.title)
        title_->setGeometry(whole(*layout.title));
    if (content_)
        content_->setGeometry(whole(layout.content));
    // On glass the rows (and the caption in the island) take the page's fade.
    const PanelIsland::Look look = island().look(this);
    // The opacity effect is touched only when the value changes. contentOpacity_ starts at 1,
    // matching a widget with no effect.
    if (look.contentOpacity != contentOpacity_) {
        contentOpacity_ = look.contentOpacity;
        setOpacity(content_, contentOpacity_);
        // The caption shares the fade only on glass, where it sits inside the island.
        if (PanelEnvironment::glass(this))
            setOpacity(title_, contentOpacity_);
    }
}

void InsetSection::paintEvent(QPaintEvent*) {
    const Layout layout = currentLayout();
    QPainter painter(this);
    // Only the island is painted here; the caption and content paint themselves as children.
    PanelIsland::paint(painter, layout.island, island().look(this));
}

void InsetSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool InsetSection::event(QEvent* event) {
    // A child's layout request, a show or a reparent can change the content height or the panel
    // environment. updateGeometry makes the parent layout ask heightForWidth again, and place()
    // repositions the children at once.
    switch (event->type()) {
    case QEvent::LayoutRequest:
    case QEvent::Show:
    case QEvent::ParentChange:
        updateGeometry();
        place();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace lumaret
