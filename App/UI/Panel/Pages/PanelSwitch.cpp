/*
 * A checkable button painted as a capsule track with a round knob. The static trackRect and
 * knobRect centre the geometry in any size, so painting and tests share one source. sizeHint adds
 * ringMargin on each side for the focus ring. The on state is QAbstractButton's checked state, and
 * Return is routed through clickOnReturn.
 */
#include "App/UI/Panel/Pages/PanelSwitch.h"

#include "App/UI/Settings/Components/FocusRing.h"
#include "App/UI/Settings/Components/ReturnClicks.h"
#include "App/UI/Settings/Theme/DynamicColor.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumaret {

namespace {

// The accent of a switch that is on, and the track of one that is off.
constexpr DynamicColor onTrack = Palette::accent;
// Resolved against the current appearance at paint time, like onTrack.
constexpr DynamicColor offTrack = DynamicColor::dynamic(
    0x000000, 0.1, 0xFFFFFF, 0.16, ColorValue{0x000000, 0.25}, ColorValue{0xFFFFFF, 0.32});
constexpr DynamicColor knobRim = DynamicColor::dynamic(
    0x000000, 0.12, 0x000000, 0.3, ColorValue{0x000000, 0.4}, ColorValue{0x000000, 0.5});

} // namespace

PanelSwitch::PanelSwitch(const QString& label, bool isOn, QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setChecked(isOn);
    setAccessibleName(label);
    setFocusPolicy(Qt::TabFocus);
    // Fixed policy keeps the switch at its hint whatever room the row gives it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelSwitch::keyPressEvent(QKeyEvent* event) {
    // Keys clickOnReturn does not handle, Space among them, go to the base button.
    if (!clickOnReturn(*this, event))
        QAbstractButton::keyPressEvent(event);
}

QSize PanelSwitch::sizeHint() const {
    // 26 + 7 by 15 + 7, so a 33 by 22 widget.
    return {static_cast<int>(std::ceil(trackSize.width() + 2 * ringMargin)),
            static_cast<int>(std::ceil(trackSize.height() + 2 * ringMargin))};
}

QRectF PanelSwitch::trackRect(const QSizeF& size) {
    // Centred: in a 33 by 22 switch the track starts at (3.5, 3.5).
    return {(size.width() - trackSize.width()) / 2, (size.height() - trackSize.height()) / 2,
            trackSize.width(), trackSize.height()};
}

QRectF PanelSwitch::knobRect(const QSizeF& size, bool on) {
    const QRectF track = trackRect(size);
    // The knob is 15 - 3 = 12 px; in a 33 by 22 switch it sits at x 5 when off and 29.5 - 1.5 - 12
    // = 16 when on.
    const double side = track.height() - 2 * knobInset;
    const double x = on ? track.right() - knobInset - side : track.left() + knobInset;
    return {x, track.top() + knobInset, side, side};
}

void PanelSwitch::paintEvent(QPaintEvent*) {
    const Appearance appearance = PanelEnvironment::appearance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled switch draws everything at half opacity.
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QSizeF size = this->size();
    const QRectF track = trackRect(size);
    QPainterPath capsule;
    // A radius of half the height rounds both ends fully.
    capsule.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(capsule, (isOn() ? onTrack : offTrack).resolve(appearance).toQColor());
    const QRectF knob = knobRect(size, isOn());
    painter.setPen(QPen(knobRim.resolve(appearance).toQColor(), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knob);
    // Apart from the track, so that it shows beside an accent-coloured one too.
    if (FocusRing::shows(*this)) {
        // The ring extends 3.5 px outward on each side, matching the room sizeHint left.
        const QRectF ring = track.adjusted(-ringMargin, -ringMargin, ringMargin, ringMargin);
        FocusRing::paint(painter, ring, ring.height() / 2, appearance);
    }
}

} // namespace lumaret
