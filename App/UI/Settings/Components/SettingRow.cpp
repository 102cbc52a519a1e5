/*
 * Lays out and paints a settings row: an optional glyph slot, an elided title, an optional detail
 * widget below it and an optional trailing control. They are placed by the pure Layout::compute
 * from the row's size, the children's size hints and the measured title width. Three fades
 * (linked, hover and window-active) are retargeted through Fills::target whenever one of those
 * inputs changes; each fade step only repaints, and paintEvent blends the shown values into the
 * rounded fill before drawing the separator. Children are placed again on resize, show, font
 * change and layout requests, so a child's new size hint reaches the layout.
 */
#include "App/UI/Settings/Components/SettingRow.h"

#include "App/UI/ContinuousCorners.h"
#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Theme/Modifiers.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

constexpr int bodyPixelSize = 13;

QRect whole(const QRectF& rect) {
    // Each of x, y, width and height is rounded on its own, halves away from zero: 10.5 becomes 11
    // and 20.4 becomes 20.
    return QRect(static_cast<int>(std::lround(rect.x())), static_cast<int>(std::lround(rect.y())),
                 static_cast<int>(std::lround(rect.width())),
                 static_cast<int>(std::lround(rect.height())));
}

// a over b by `amount` of a, mixed premultiplied so a fade never passes
// through a darker tone.
ColorValue mix(const ColorValue& a, const ColorValue& b, double amount) {
    // Worked: opaque red over fully clear at 0.5 gives alpha 0.5 and red channel (1·1·0.5 + 0)/0.5
    // = 1, so it stays full red instead of halving toward the clear colour's channel.
    const double t = std::clamp(amount, 0.0, 1.0);
    const double alpha = a.alpha * t + b.alpha * (1 - t);
    // Both sides transparent: returning early avoids dividing by a zero alpha.
    if (alpha <= 0)
        return ColorValue::clear();
    auto channel = [&](double ca, double cb) {
        const double value = (ca * a.alpha * t + cb * b.alpha * (1 - t)) / alpha;
        return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    const std::uint32_t hex = channel(a.red(), b.red()) << 16 | channel(a.green(), b.green()) << 8 |
                              channel(a.blue(), b.blue());
    return {hex, alpha};
}

} // namespace

SettingRow::Layout SettingRow::Layout::compute(const QSizeF& size, bool hasGlyph, bool hasDetail,
                                               int detailLines, std::optional<double> textWidth,
                                               std::optional<QSizeF> trailingSize,
                                               double titleWidth,
                                               std::optional<double> trailingShrinksTo) {
    Layout layout;
    const double height = size.height();
    // Items run from sideInset; the glyph, when present, is centred vertically and pushes the
    // title right by its width plus spacing.
    double x = sideInset;
    if (hasGlyph) {
        layout.glyph = QRectF(QPointF(x, (height - glyphSize.height()) / 2), glyphSize);
        x += glyphSize.width() + spacing;
    }
    const double end = size.width() - sideInset;
    double trailingStart = end;
    // Shrinking happens only for a control that may shrink and when no fixed text width is given.
    if (trailingSize && trailingShrinksTo && !textWidth) {
        // The title first: the control takes what is left, down to its least width.
        const double room = end - spacing - x - std::ceil(titleWidth);
        // Taking the smaller value keeps the lower bound at or below the upper one, which
        // std::clamp requires; a room below it leaves the control at that least width.
        const double least = std::min(*trailingShrinksTo, trailingSize->width());
        trailingSize->setWidth(std::clamp(room, least, trailingSize->width()));
    }
    if (trailingSize) {
        // The control sits flush against the trailing inset, centred vertically.
        trailingStart = end - trailingSize->width();
        layout.trailing =
            QRectF(QPointF(trailingStart, (height - trailingSize->height()) / 2), *trailingSize);
    }
    // Without a fixed width the column takes what the control leaves; with
    // one, a flexible space (and its two gaps) pushes the control to the end.
    const double gapBeforeTrailing = trailingSize ? spacing : 0;
    const double columnWidth =
        textWidth ? *textWidth : std::max(0.0, trailingStart - gapBeforeTrailing - x);
    // A negative line count counts as zero lines.
    const double detailHeight = hasDetail ? std::max(0, detailLines) * detailLineHeight : 0;
    const double columnHeight = titleHeight + (hasDetail ? detailGap + detailHeight : 0);
    // The title-and-detail column is centred vertically as a block.
    const double top = (height - columnHeight) / 2;
    layout.title = QRectF(x, top, columnWidth, titleHeight);
    if (hasDetail)
        layout.detail = QRectF(x, top + titleHeight + detailGap, columnWidth, detailHeight);
    layout.fill =
        QRectF(QPointF(0, 0), size).adjusted(fillInset, fillInset, -fillInset, -fillInset);
    return layout;
}

SettingRow::Fills SettingRow::Fills::target(bool linked, bool hovered, bool windowActive) {
    // A linked row never shows the hover fill.
    return {linked ? 1.0 : 0.0, hovered && !linked ? 1.0 : 0.0, windowActive ? 1.0 : 0.0};
}

ColorValue SettingRow::Fills::linkedColor(double active, const Appearance& appearance) {
    // active 1 gives the active linked colour and 0 the inactive one; in between, the colours are
    // blended premultiplied.
    return mix(Palette::rowLinked.resolve(appearance),
               Palette::rowLinkedInactive.resolve(appearance), active);
}

SettingRow::SettingRow(const Fields& fields, QWidget* leading, QWidget* detail, QWidget* trailing,
                       QWidget* parent)
    : QWidget(parent), fields_(fields), leading_(leading), detail_(detail), trailing_(trailing),
      linkedFade_([this](double) { update(); }), hoverFade_([this](double) { update(); }),
      activeFade_([this](double) { update(); }) {
    setFixedHeight(static_cast<int>(std::lround(fields_.height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (leading_) {
        // The glyph is decoration: its slot hides it and all in it.
        glyphSlot_ = new QWidget(this);
        AccessibilityHidden::install(glyphSlot_);
        glyphSlot_->setFixedSize(glyphSize.toSize());
        leading_->setParent(glyphSlot_);
    }
    title_ = new ElidedLabel(fields_.title, this);
    title_->setPixelSize(bodyPixelSize);
    title_->setInk(panelInk(PanelInk::Level::primary));
    title_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Reparenting into the row lets placeChildren set geometry in row coordinates, and the row
    // then owns these widgets.
    if (detail_)
        detail_->setParent(this);
    if (trailing_)
        trailing_->setParent(this);
    // At construction the window state may not be final; showEvent and activation changes retarget
    // the fades again.
    updateFills();
    placeChildren();
}

SettingRow::~SettingRow() = default;

void SettingRow::setTitle(const QString& title) {
    fields_.title = title;
    title_->setText(title);
}

void SettingRow::setLinked(bool linked) {
    // Setting the same value returns early, so a fade already running is not restarted.
    if (linked == fields_.linked)
        return;
    fields_.linked = linked;
    updateFills();
}

void SettingRow::setHovered(bool hovered) {
    if (hovered == fields_.hovered)
        return;
    fields_.hovered = hovered;
    updateFills();
}

void SettingRow::setShowSeparator(bool show) {
    // The separator is painted by the row, so a repaint is enough, with no re-layout.
    fields_.showSeparator = show;
    update();
}

void SettingRow::setSeparatorInset(double inset) {
    fields_.separatorInset = inset;
    update();
}

bool SettingRow::windowActive() const {
    return isActiveWindow();
}

void SettingRow::updateFills() {
    // All three fades share one curve, which honours the reduce-motion preference.
    const Fills target = Fills::target(fields_.linked, fields_.hovered, windowActive());
    const FadeAnimation animation = Fills::animation(PanelEnvironment::appearance().reduceMotion);
    linkedFade_.setOpacity(target.linked, animation);
    hoverFade_.setOpacity(target.hover, animation);
    activeFade_.setOpacity(target.active, animation);
}

SettingRow::Fills SettingRow::shownFills() const {
    return {linkedFade_.opacity(), hoverFade_.opacity(), activeFade_.opacity()};
}

SettingRow::Layout SettingRow::currentLayout() const {
    std::optional<QSizeF> trailingSize;
    std::optional<double> shrinksTo;
    if (trailing_) {
        // The hint is raised to the minimum size, then capped at the maximum.
        const QSize hint = trailing_->sizeHint().expandedTo(trailing_->minimumSize());
        trailingSize = QSizeF(hint.boundedTo(trailing_->maximumSize()));
        // A control that expands is as wide as it may be, and gives way to the title.
        if (trailing_->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag &&
            trailing_->maximumWidth() < QWIDGETSIZE_MAX) {
            trailingSize->setWidth(trailing_->maximumWidth());
            shrinksTo = trailing_->minimumWidth();
        }
    }
    // Whole pixels and one more: the label cuts a text that is a fraction too wide.
    const QFontMetricsF metrics(title_->font());
    double titleWidth = metrics.horizontalAdvance(fields_.title);
    // Taking the widest of the title and every column title means all of them fit in the reserved
    // width.
    for (const QString& title : fields_.columnTitles)
        titleWidth = std::max(titleWidth, metrics.horizontalAdvance(title));
    // Worked: 87.2 px becomes 88 + 1 = 89.
    titleWidth = std::ceil(titleWidth) + 1;
    return Layout::compute(size(), leading_ != nullptr, detail_ != nullptr, fields_.detailLines,
                           fields_.textWidth, trailingSize, titleWidth, shrinksTo);
}

void SettingRow::placeChildren() {
    const Layout layout = currentLayout();
    if (glyphSlot_ && layout.glyph) {
        glyphSlot_->setGeometry(whole(*layout.glyph));
        if (leading_) {
            // Centred in the slot at its own size.
            const QSize own =
                leading_->sizeHint().isValid() ? leading_->sizeHint() : glyphSize.toSize();
            const QSize shown = own.boundedTo(leading_->maximumSize());
            // Worked: a 16×16 hint in a 20×20 slot sits at (2, 2).
            leading_->setGeometry(QRect(QPoint((glyphSlot_->width() - shown.width()) / 2,
                                               (glyphSlot_->height() - shown.height()) / 2),
                                        shown));
        }
    }
    title_->setGeometry(whole(layout.title));
    if (detail_ && layout.detail)
        detail_->setGeometry(whole(*layout.detail));
    if (trailing_ && layout.trailing)
        trailing_->setGeometry(whole(*layout.trailing));
}

QSize SettingRow::sizeHint() const {
    // A default width of 316; the expanding policy and zero minimum width let a layout make the
    // row wider or narrower.
    return {316, static_cast<int>(std::lround(fields_.height))};
}

QSize SettingRow::minimumSizeHint() const {
    return {0, static_cast<int>(std::lround(fields_.height))};
}

void SettingRow::paintEvent(QPaintEvent*) {
    const Appearance appearance = PanelEnvironment::appearance();
    const Layout layout = currentLayout();
    const Fills shown = shownFills();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath fill = continuousRoundedRect(layout.fill, fillRadius);
    // A layer is painted only while its fade is above zero; hover is drawn over linked, which can
    // happen while both fades run.
    if (shown.linked > 0)
        painter.fillPath(
            fill, Fills::linkedColor(shown.active, appearance).opacity(shown.linked).toQColor());
    if (shown.hover > 0)
        painter.fillPath(fill,
                         Palette::rowHover.resolve(appearance).opacity(shown.hover).toQColor());
    // The separator is drawn last, over the fills, at the foot of the whole row.
    RowSeparator{fields_.separatorInset, fields_.showSeparator}.paint(painter, rect(), appearance);
}

void SettingRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

void SettingRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A window activation change retargets the active fade, so a linked row's colour follows
    // window focus.
    if (event->type() == QEvent::ActivationChange)
        updateFills();
    else if (event->type() == QEvent::FontChange)
        placeChildren();
}

bool SettingRow::event(QEvent* event) {
    // A child's size hint changed (a pop-up's title, for one).
    if (event->type() == QEvent::LayoutRequest)
        placeChildren();
    return QWidget::event(event);
}

void SettingRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // While the row was hidden, its size and window state may have changed, so it is placed and
    // the fades retargeted on show.
    placeChildren();
    updateFills();
}

} // namespace lumaret
