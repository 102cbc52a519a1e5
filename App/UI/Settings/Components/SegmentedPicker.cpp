/*
 * Draws every segment of the picker in one paintEvent, while invisible SegmentButton children laid
 * over each segment's rectangle take clicks, keys, focus and accessibility. A button's
 * checkStateSet and its toggled signal make the picker repaint, and a newly checked one becomes
 * the only Tab-focusable segment through chosen. The arrows go through moveChoice, which clicks a
 * neighbour so choice and focus move together. All geometry comes from segmentRect, which splits
 * the area inside the ring margin evenly, so the buttons and the painting always line up.
 */
#include "App/UI/Settings/Components/SegmentedPicker.h"

#include "App/UI/Settings/Components/FocusRing.h"
#include "App/UI/Settings/Components/ReturnClicks.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lumaret {

namespace {

constexpr int fontPixelSize = 12;
// The segments that are not chosen: darker than a button's face in dark, so
// that the accent of the chosen one stands at least 3:1 from them.
constexpr DynamicColor face = DynamicColor::dynamic(
    0xFBFBFB, 1, 0x313134, 1, ColorValue{0xFFFFFF, 1}, ColorValue{0x2A2A2D, 1});
constexpr DynamicColor rim = Palette::labelPrimary.opacity(0.16);
constexpr DynamicColor divider = Palette::labelPrimary.opacity(0.18);

// Linear blend per channel, with amount as front's share: 0.12 puts 12% of front over back. The
// result is opaque.
QColor mixed(const QColor& front, const QColor& back, double amount) {
    return QColor::fromRgbF(
        static_cast<float>(front.redF() * amount + back.redF() * (1 - amount)),
        static_cast<float>(front.greenF() * amount + back.greenF() * (1 - amount)),
        static_cast<float>(front.blueF() * amount + back.blueF() * (1 - amount)));
}

// One segment: input, focus and accessibility; the picker draws it.
class SegmentButton final : public QAbstractButton {
public:
    SegmentButton(const QString& title, SegmentedPicker* picker)
        : QAbstractButton(picker), picker_(picker) {
        // Segments start unfocusable; chosen later gives exactly one of them TabFocus.
        setText(title);
        setAccessibleName(title);
        setCheckable(true);
        // Auto-exclusive buttons sharing a parent uncheck each other, so checking one segment
        // unchecks the rest.
        setAutoExclusive(true);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    // Empty on purpose: the picker paints all segments.
    void paintEvent(QPaintEvent*) override {}
    // Also for a choice set with the signals blocked.
    void checkStateSet() override {
        QAbstractButton::checkStateSet();
        // Only the segment becoming checked claims the Tab stop; the one being unchecked merely
        // triggers a repaint.
        if (isChecked())
            picker_->chosen(this);
        picker_->update();
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Return and Enter are handled first, so they click the segment just as Space does.
        if (clickOnReturn(*this, event))
            return;
        // Qt's own arrows in a group only move the focus while the focused
        // button is the checked one; ours always move the choice.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            switch (event->key()) {
            case Qt::Key_Left:
            case Qt::Key_Up:
                event->accept();
                picker_->moveChoice(-1);
                return;
            case Qt::Key_Right:
            case Qt::Key_Down:
                event->accept();
                picker_->moveChoice(1);
                return;
            default:
                break;
            }
        }
        // Keys with other modifiers, and any other key, go to the base class.
        QAbstractButton::keyPressEvent(event);
    }
    bool event(QEvent* event) override {
        // The base handles the event first, so focus and pressed state are current when the parent
        // repaints its fills and focus ring.
        const bool handled = QAbstractButton::event(event);
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::EnabledChange:
            if (parentWidget() != nullptr)
                parentWidget()->update();
            break;
        default:
            break;
        }
        return handled;
    }

private:
    SegmentedPicker* picker_;
};

} // namespace

SegmentedPicker::Look SegmentedPicker::look(bool chosen, bool pressed,
                                            const Appearance& appearance) {
    // The chosen segment ignores pressed and always shows the accent with white text.
    if (chosen)
        return {Palette::accent.resolve(appearance).toQColor(), QColor(Qt::white)};
    const QColor fill = face.resolve(appearance).toQColor();
    const QColor ink = Palette::labelPrimary.resolve(appearance).toQColor();
    // A pressed unchosen segment darkens by mixing 12% of the ink into the face.
    return {pressed ? mixed(ink, fill, 0.12) : fill, ink};
}

SegmentedPicker::SegmentedPicker(const std::vector<QString>& titles, QSize size, QWidget* parent)
    : QWidget(parent) {
    // The ring margin is rounded up to whole pixels: with 3, a 200×24 picker is fixed at 206×30.
    const int margin = static_cast<int>(std::ceil(ringMargin));
    setFixedSize(size.width() + 2 * margin, size.height() + 2 * margin);
    for (const QString& title : titles) {
        auto* segment = new SegmentButton(title, this);
        connect(segment, &QAbstractButton::toggled, this, [this] { update(); });
        segments_.push_back(segment);
    }
    // Geometry is set only after all segments exist, because segmentRect divides by their count.
    for (std::size_t i = 0; i < segments_.size(); ++i)
        segments_[i]->setGeometry(segmentRect(i).toAlignedRect());
    // With nothing checked yet, this makes the first segment the Tab stop.
    chosen(nullptr);
}

QAbstractButton* SegmentedPicker::tabStop() const {
    for (QAbstractButton* segment : segments_)
        if (segment->isChecked())
            return segment;
    // Null only when the picker has no segments.
    return segments_.empty() ? nullptr : segments_.front();
}

void SegmentedPicker::chosen(QAbstractButton* segment) {
    if (segment == nullptr)
        segment = tabStop();
    bool hadFocus = false;
    for (QAbstractButton* each : segments_) {
        hadFocus = hadFocus || each->hasFocus();
        each->setFocusPolicy(each == segment ? Qt::TabFocus : Qt::NoFocus);
    }
    // Focus moves only if some segment already had it, so a mouse or programmatic choice does not
    // pull focus into the picker.
    if (hadFocus && segment != nullptr && !segment->hasFocus())
        segment->setFocus(Qt::TabFocusReason);
}

void SegmentedPicker::moveChoice(int step) {
    const auto at = std::ranges::find(segments_, tabStop());
    if (at == segments_.end())
        return;
    // Worked: with three segments and the second chosen, step -1 gives index 0; step +1 from the
    // last gives 3, which returns without wrapping.
    const auto index = static_cast<std::ptrdiff_t>(at - segments_.begin()) + step;
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(segments_.size()))
        return;
    QAbstractButton* next = segments_[static_cast<std::size_t>(index)];
    // A disabled neighbour leaves the choice where it is; it is not skipped over.
    if (next->isEnabled())
        next->click();
}

QRectF SegmentedPicker::segmentRect(std::size_t index) const {
    const double margin = std::ceil(ringMargin);
    const QRectF inner = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    // The max with 1 avoids dividing by zero; an inner width of 200 with four segments gives 50
    // each, index 2 starting at inner.left() + 100.
    const double width =
        inner.width() / static_cast<double>(std::max<std::size_t>(1, segments_.size()));
    return {inner.left() + width * static_cast<double>(index), inner.top(), width, inner.height()};
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    if (segments_.empty())
        return;
    const Appearance appearance = PanelEnvironment::appearance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    // The track spans from the first segment to the last, which is the whole inner area.
    const QRectF track = segmentRect(0).united(segmentRect(segments_.size() - 1));
    QPainterPath capsule;
    capsule.addRoundedRect(track, radius, radius);
    // The capsule is filled with the unchosen face first; each segment's fill is then clipped to
    // it, so the end segments keep the rounded corners.
    painter.fillPath(capsule, look(false, false, appearance).fill);

    QFont font = QApplication::font();
    font.setPixelSize(fontPixelSize);
    painter.setFont(font);
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const QAbstractButton* segment = segments_[i];
        const Look shown = look(segment->isChecked(), segment->isDown(), appearance);
        const QRectF area = segmentRect(i);
        painter.save();
        painter.setClipPath(capsule);
        painter.fillRect(area, shown.fill);
        painter.restore();
        // A divider only between two segments that are not chosen.
        if (i > 0 && !segment->isChecked() && !segments_[i - 1]->isChecked()) {
            painter.setPen(QPen(divider.resolve(appearance).toQColor(), 1));
            painter.drawLine(QPointF(area.left(), area.top() + 5),
                             QPointF(area.left(), area.bottom() - 5));
        }
        painter.setPen(shown.text);
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, segment->text());
    }
    // The rim goes on last, over all fills; a half-pixel inset with a matching radius keeps the 1
    // px pen inside the track.
    painter.setPen(QPen(rim.resolve(appearance).toQColor(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (FocusRing::shows(*segments_[i])) {
            const QRectF ring =
                segmentRect(i).adjusted(-ringMargin, -ringMargin, ringMargin, ringMargin);
            FocusRing::paint(painter, ring, radius + ringMargin, appearance);
        }
    }
}

} // namespace lumaret
