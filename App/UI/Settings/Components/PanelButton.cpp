/*
 * A capsule push button that hands its size, painting and hit shape to PanelButtonStyle. The
 * capsule is recomputed from the control size and the pressed and enabled states at every use, so
 * none of that look is stored.
 */
#include "App/UI/Settings/Components/PanelButton.h"

#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QPainter>

#include <cmath>

namespace lumaret {

PanelButton::PanelButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelButton::setControlSize(ControlSize size) {
    if (size == controlSize_)
        return;
    controlSize_ = size;
    // The size hint depends on the control size, so the parent layout must ask for it again.
    updateGeometry();
    update();
}

PanelButtonStyle::Capsule PanelButton::capsule() const {
    return PanelButtonStyle::capsule(controlSize_, isDown(), isEnabled());
}

QSize PanelButton::sizeHint() const {
    const QSizeF size = PanelButtonStyle::size(capsule(), text());
    // Rounded up so the label is not elided at the hinted width.
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void PanelButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PanelButtonStyle::paint(painter, rect(), capsule(), text(), PanelEnvironment::appearance());
}

bool PanelButton::hitButton(const QPoint& position) const {
    // Tests the centre of the pixel: pixel (0, 0) checks (0.5, 0.5), so corner pixels outside the
    // rounded ends don't press the button.
    return PanelButtonStyle::shape(rect()).contains(QPointF(position) + QPointF(0.5, 0.5));
}

} // namespace lumaret
