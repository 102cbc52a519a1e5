/*
 * Wraps a control in a frame with room for the focus ring and a gap, watches the control's focus
 * and visibility, and paints the ring around the control while it is visible and focused.
 */
#include "App/UI/Settings/Components/FocusRingFrame.h"

#include "App/UI/Settings/Components/FocusRing.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace lumaret {

int FocusRingFrame::margin() {
    // The ring width rounded up to whole pixels, plus the gap: 2 + 1 = 3 on each side.
    return static_cast<int>(std::ceil(FocusRing::width)) + gap;
}

FocusRingFrame::FocusRingFrame(QWidget* control, double radius, QWidget* parent)
    : QWidget(parent), control_(control), radius_(radius) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(margin(), margin(), margin(), margin());
    layout->setSpacing(0);
    layout->addWidget(control);
    // It takes the room its control would.
    setSizePolicy(control->sizePolicy());
    control->installEventFilter(this);
}

bool FocusRingFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == control_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
         event->type() == QEvent::Hide || event->type() == QEvent::Show))
        update();
    // Passing the event on to the base class lets it still reach the control; the frame only
    // observes it.
    return QWidget::eventFilter(watched, event);
}

void FocusRingFrame::paintEvent(QPaintEvent*) {
    if (!control_->isVisible() || !FocusRing::shows(*control_))
        return;
    QPainter painter(this);
    FocusRing::paint(painter, QRectF(rect()), radius_, PanelEnvironment::appearance());
}

} // namespace lumaret
