/*
 * Draws the corner chip: the shared pad with a dot in one corner. Look::make resolves every colour
 * and position for an appearance and a display scale, and the static paint draws a Look centred in
 * any frame, so paintEvent and other painters draw it alike. Assigned and unassigned differ only
 * in opacities: a solid dot at 1 and the ghost at 0, or the reverse.
 */
#include "App/UI/Settings/Components/CornerChip.h"

#include "App/UI/Settings/Theme/DisplayScale.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QPainter>
#include <QPen>

namespace lumaret {

namespace {

QRectF dotRect(Corner corner) {
    const QSizeF chip = ChipPad::size;
    const double d = CornerChip::dotDiameter;
    const double near = CornerChip::dotInset;
    // The far dots sit dotInset from the far sides; with the 24 x 16 pad, a 5 pt dot and a 3 pt
    // inset, farX = 16 and farY = 8.
    const double farX = chip.width() - near - d;
    const double farY = chip.height() - near - d;
    switch (corner) {
    case Corner::topLeft:
        return {near, near, d, d};
    case Corner::topRight:
        return {farX, near, d, d};
    case Corner::bottomLeft:
        return {near, farY, d, d};
    case Corner::bottomRight:
        return {farX, farY, d, d};
    }
    // Only for a value outside the four corners: an empty rect.
    return {};
}

} // namespace

CornerChip::Look CornerChip::Look::make(Corner corner, bool assigned, const Appearance& appearance,
                                        double displayScale) {
    Look look;
    look.pad = ChipPad::make(appearance, displayScale);
    look.dot = dotRect(corner);
    look.dotFill = Palette::chipDot.resolve(appearance);
    look.dotOpacity = assigned ? 1 : 0;
    look.ghost = Palette::railGhost.resolve(appearance);
    look.ghostOpacity = assigned ? 0 : 1;
    return look;
}

CornerChip::CornerChip(Corner corner, bool assigned, QWidget* parent)
    : QWidget(parent), corner_(corner), assigned_(assigned) {
    ChipPad::makeDecoration(*this);
}

void CornerChip::setAssigned(bool assigned) {
    if (assigned == assigned_)
        return;
    assigned_ = assigned;
    update();
}

void CornerChip::paint(QPainter& painter, const QRectF& frame, const Look& look) {
    painter.save();
    painter.translate(ChipPad::frame(frame).topLeft());
    look.pad.paint(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    if (look.dotOpacity > 0) {
        painter.save();
        // Multiplying keeps any opacity the caller already set on the painter.
        painter.setOpacity(painter.opacity() * look.dotOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.dotFill.toQColor());
        painter.drawEllipse(look.dot);
        painter.restore();
    }
    if (look.ghostOpacity > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * look.ghostOpacity);
        painter.setPen(ChipPad::ghostPen(look.ghost, ghostLineWidth, ghostDash));
        painter.setBrush(Qt::NoBrush);
        // Shrinking by half the line keeps the dashed ring within the circle a solid dot would
        // cover.
        const double inset = ghostLineWidth / 2;
        painter.drawEllipse(look.dot.adjusted(inset, inset, -inset, -inset));
        painter.restore();
    }
    painter.restore();
}

void CornerChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The scale comes from the painter's device, so the pad's rim stays one device pixel wide.
    const double scale = displayScale(painter);
    paint(painter, rect(), Look::make(corner_, assigned_, PanelEnvironment::appearance(), scale));
}

} // namespace lumaret
