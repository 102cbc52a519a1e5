/*
 * Draws the edge chip: the shared pad with a bar against one edge. Look::make places the bar,
 * takes the edge's gradient colours and resolves the ghost and strong-rim colours; the static
 * paint draws a Look centred in a frame. An assigned edge gets the gradient bar, plus a one-pixel
 * strong rim under increased contrast, while an unassigned edge gets only a dashed outline of the
 * same bar.
 */
#include "App/UI/Settings/Components/EdgeChip.h"

#include "App/UI/ContinuousCorners.h"
#include "App/UI/Settings/Theme/DisplayScale.h"
#include "App/UI/Settings/Theme/EdgeStyle.h"
#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace lumaret {

namespace {

QRectF barRect(Edge edge) {
    const QSizeF chip = ChipPad::size;
    const bool vertical = slidesVertically(edge);
    // Left and right bars stand upright at 4 x 10, and top and bottom bars lie flat at 12 x 4.
    const QSizeF bar = vertical ? QSizeF(EdgeChip::barThickness, EdgeChip::sideBarLength)
                                : QSizeF(EdgeChip::endBarLength, EdgeChip::barThickness);
    const double inset = EdgeChip::barInset;
    switch (edge) {
    case Edge::left:
        // Each bar sits barInset from its edge and is centred along it; for the right edge, x = 24
        // − 2.5 − 4 = 17.5 and y = (16 − 10) / 2 = 3.
        return {QPointF(inset, (chip.height() - bar.height()) / 2), bar};
    case Edge::right:
        return {QPointF(chip.width() - inset - bar.width(), (chip.height() - bar.height()) / 2),
                bar};
    case Edge::top:
        return {QPointF((chip.width() - bar.width()) / 2, inset), bar};
    case Edge::bottom:
        return {QPointF((chip.width() - bar.width()) / 2, chip.height() - inset - bar.height()),
                bar};
    }
    return {};
}

double barRadius(const QRectF& bar) {
    // Half the short side makes the bar's ends fully round: 2 for every 4-thick bar.
    return std::min(bar.width(), bar.height()) / 2;
}

} // namespace

EdgeChip::Look EdgeChip::Look::make(Edge edge, bool assigned, const Appearance& appearance,
                                    double displayScale) {
    Look look;
    look.pad = ChipPad::make(appearance, displayScale);
    look.bar = barRect(edge);
    const EdgeStyle::Colors colors = EdgeStyle::colors(edge);
    look.from = colors.from;
    look.to = colors.to;
    // The gradient runs the bar's length, from its top or left end to the other, whichever way the
    // bar lies.
    if (slidesVertically(edge)) {
        look.gradientStart = {look.bar.center().x(), look.bar.top()};
        look.gradientEnd = {look.bar.center().x(), look.bar.bottom()};
    } else {
        look.gradientStart = {look.bar.left(), look.bar.center().y()};
        look.gradientEnd = {look.bar.right(), look.bar.center().y()};
    }
    look.fillOpacity = assigned ? 1 : 0;
    // The rim colour is resolved either way; the rim draws only when both this and fillOpacity are
    // above 0.
    look.strongRimOpacity = appearance.increasedContrast ? 1 : 0;
    look.strongRim = Palette::chipStrongRim.resolve(appearance);
    look.ghostOpacity = assigned ? 0 : 1;
    look.ghost = Palette::railGhost.resolve(appearance);
    return look;
}

EdgeChip::EdgeChip(Edge edge, bool assigned, QWidget* parent)
    : QWidget(parent), edge_(edge), assigned_(assigned) {
    ChipPad::makeDecoration(*this);
}

void EdgeChip::setAssigned(bool assigned) {
    if (assigned == assigned_)
        return;
    assigned_ = assigned;
    update();
}

void EdgeChip::paint(QPainter& painter, const QRectF& frame, const Look& look) {
    painter.save();
    painter.translate(ChipPad::frame(frame).topLeft());
    look.pad.paint(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = barRadius(look.bar);
    if (look.fillOpacity > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * look.fillOpacity);
        QLinearGradient gradient(look.gradientStart, look.gradientEnd);
        gradient.setColorAt(0, look.from.toQColor());
        gradient.setColorAt(1, look.to.toQColor());
        painter.fillPath(continuousRoundedRect(look.bar, radius), gradient);
        if (look.strongRimOpacity > 0) {
            // The rim's opacity multiplies onto the fill's, so it can only show together with the
            // bar.
            painter.setOpacity(painter.opacity() * look.strongRimOpacity);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(look.strongRim.toQColor(), look.pad.rimWidth));
            // Same radius as the fill, inset by half the rim width, so the rim lies inside the
            // bar's outline.
            painter.drawPath(insideStrokePath(look.bar, radius, look.pad.rimWidth));
        }
        painter.restore();
    }
    if (look.ghostOpacity > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * look.ghostOpacity);
        painter.setPen(ChipPad::ghostPen(look.ghost, ghostLineWidth, ghostDash));
        painter.setBrush(Qt::NoBrush);
        // The ghost traces the bar's own outline, so an unassigned edge shows where its bar would
        // be.
        painter.drawPath(insideStrokePath(look.bar, radius, ghostLineWidth));
        painter.restore();
    }
    painter.restore();
}

void EdgeChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double scale = displayScale(painter);
    paint(painter, rect(), Look::make(edge_, assigned_, PanelEnvironment::appearance(), scale));
}

} // namespace lumaret
