/*
 * Small paint-only widgets and helpers shared by the panel pages. SymbolImage draws a named symbol
 * in its fixed frame and resolves its colour against the current appearance at every paint, so
 * setName and setColor only store the value and schedule a repaint. IslandBox paints its island's
 * look behind whatever children it holds. watchHover and startTrustPoll each attach a child object
 * (an event filter, a timer) to the widget they serve, so Qt's parent ownership ends them together
 * with that widget.
 */
#include "App/UI/Panel/Pages/PageParts.h"

#include "App/UI/Settings/Components/AccessibilityHidden.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/SymbolPainter.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace lumaret {

SymbolImage::SymbolImage(std::string name, QSizeF frame, double pixelSize, DynamicColor color,
                         QWidget* parent)
    : QWidget(parent), name_(std::move(name)), frame_(frame), pixelSize_(pixelSize),
      color_(color) {
    AccessibilityHidden::install(this);
    // Clicks and hovers pass to the widget underneath, so a symbol placed over a button never
    // swallows its input.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // toSize rounds to whole pixels, so a 15.6 by 15.6 frame becomes a fixed 16 by 16 widget that
    // never grows or shrinks.
    setFixedSize(frame.toSize());
}

void SymbolImage::setName(std::string name) {
    name_ = std::move(name);
    // Only schedules a repaint; paintEvent reads the new name.
    update();
}

void SymbolImage::setColor(DynamicColor color) {
    color_ = color;
    update();
}

QSize SymbolImage::sizeHint() const {
    return frame_.toSize();
}

void SymbolImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Resolving here rather than in setColor lets an appearance change show on the next repaint
    // with no setter call.
    SymbolPainter::draw(painter, name_, QRectF(rect()), pixelSize_,
                        color_.resolve(PanelEnvironment::appearance()).toQColor());
}

IslandBox::IslandBox(PanelIsland island, QWidget* parent) : QWidget(parent), island_(island) {}

void IslandBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The look is asked for on every paint, so it follows changes in the widget's environment.
    PanelIsland::paint(painter, QRectF(rect()), island_.look(this));
}

namespace {

class HoverWatch final : public QObject {
public:
    HoverWatch(QWidget* widget, std::function<void(bool)> hover)
        : QObject(widget), hover_(std::move(hover)) {
        widget->setAttribute(Qt::WA_Hover);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Enter)
            hover_(true);
        else if (event->type() == QEvent::Leave)
            hover_(false);
        // Returning false leaves Enter and Leave delivered to the widget as usual; the filter only
        // observes.
        return false;
    }

private:
    std::function<void(bool)> hover_;
};

} // namespace

void watchHover(QWidget* widget, std::function<void(bool)> hover) {
    // Not leaked: the watcher is owned by `widget` through its QObject parent.
    new HoverWatch(widget, std::move(hover));
}

void startTrustPoll(QWidget* owner, std::function<void()> tick) {
    auto* timer = new QTimer(owner);
    timer->setInterval(2000);
    // A precise timer keeps the 2000 ms interval to the millisecond instead of letting Qt coarsen
    // it.
    timer->setTimerType(Qt::PreciseTimer);
    // With `owner` as context, the connection is dropped when the owner is destroyed and `tick`
    // runs on the owner's thread.
    QObject::connect(timer, &QTimer::timeout, owner, std::move(tick));
    timer->start();
}

} // namespace lumaret
