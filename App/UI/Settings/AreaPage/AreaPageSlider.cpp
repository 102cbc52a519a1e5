/*
 * Provides a two-knob range slider widget that draws span_ but never changes it on user input:
 * every drag, key press or double click goes out through write and onChange, and only setSpan
 * changes what is shown. A press chooses a knob, the end knob first, and later moves drag it until
 * release. Arrow keys adjust the focused knob, and Tab moves from the start knob to the end knob
 * before focus leaves the widget. An accessibility factory installed once exposes each slider as a
 * grouping with two adjustable knob children.
 */
#include "App/UI/Settings/AreaPage/AreaPageSlider.h"

#include "App/UI/Settings/Theme/Palette.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace lumaret {

namespace {

// One knob as assistive technology sees it: an adjustable slider named by
// the edge and its end, valued in whole percent.
class KnobAccessible final : public QAccessibleInterface,
                             public QAccessibleActionInterface {
public:
    KnobAccessible(RangeSlider* slider, bool start) : slider_(slider), start_(start) {}

    bool isValid() const override { return slider_ != nullptr; }
    // Knobs are not QObjects; they are reached as children of the slider's interface and through
    // their registered ids.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(slider_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // The name joins the slider's label with the knob's end; the value is that end's fraction in
    // whole percent.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QString::fromStdString(RangeSliderModel::knobLabel(
                slider_->label().toStdString(), slider_->vertical(), start_));
        if (t == QAccessible::Value)
            return QString::fromStdString(RangeSliderModel::knobValue(
                start_ ? slider_->span().start : slider_->span().end));
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Accessibility expects screen coordinates, so the knob's rectangle in slider coordinates is
    // rounded out and moved to global position.
    QRect rect() const override {
        const QRect local = slider_->knobRect(start_).toAlignedRect();
        return QRect(slider_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Slider; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.disabled = !slider_->isEnabled();
        // Only the knob the slider treats as focused reports focus, and only while the slider
        // itself has focus.
        s.focused = slider_->hasFocus() && slider_->startKnobFocused() == start_;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        return {increaseAction(), decreaseAction()};
    }
    // Actions are ignored while the slider is disabled, matching the dimmed row.
    void doAction(const QString& name) override {
        if (!slider_->isEnabled())
            return;
        if (name == increaseAction())
            slider_->adjust(start_, +1);
        else if (name == decreaseAction())
            slider_->adjust(start_, -1);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    RangeSlider* slider_;
    bool start_;
};

class SliderAccessible final : public QAccessibleWidget {
public:
    // The knob interfaces are made and registered with the slider's interface and deleted by id in
    // its destructor, so their lifetime follows it.
    explicit SliderAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Grouping),
          start_(new KnobAccessible(static_cast<RangeSlider*>(widget), true)),
          end_(new KnobAccessible(static_cast<RangeSlider*>(widget), false)) {
        QAccessible::registerAccessibleInterface(start_);
        QAccessible::registerAccessibleInterface(end_);
    }
    ~SliderAccessible() override {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(start_));
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(end_));
    }
    int childCount() const override { return 2; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? start_ : index == 1 ? end_ : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == start_ ? 0 : child == end_ ? 1 : -1;
    }

private:
    KnobAccessible* start_;
    KnobAccessible* end_;
};

// The string must equal the class name Qt reports for RangeSlider. Returning nullptr for anything
// else leaves that object to Qt's other factories.
QAccessibleInterface* sliderAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("lumaret::RangeSlider") && object->isWidgetType())
        return new SliderAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

RangeSlider::RangeSlider(DynamicColor tint, QString label, bool vertical, double width,
                         QWidget* parent)
    : QWidget(parent), model_{width, 16}, tint_(tint), label_(std::move(label)),
      vertical_(vertical) {
    // A function-local static is initialised once, so the factory is installed once however many
    // sliders are made.
    static const bool installed = [] {
        QAccessible::installFactory(sliderAccessible);
        return true;
    }();
    (void)installed;
    setFixedSize(int(width), int(RangeSliderModel::height));
    // Strong focus lets both Tab and clicks give the slider focus, so arrow keys reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(label_);
}

void RangeSlider::setSpan(const EdgeSpan& span) {
    // An equal span skips the repaint.
    if (span == span_)
        return;
    span_ = span;
    update();
}

// span_ is left as it is; without an onChange handler the edit is dropped.
void RangeSlider::write(const EdgeSpan& span) {
    if (onChange)
        onChange(span);
}

void RangeSlider::adjust(bool startKnob, int direction) {
    write(RangeSliderModel::adjusted(span_, startKnob, direction));
}

QRectF RangeSlider::knobRect(bool startKnob) const {
    // The default width 292 and a start of 0.5 put the centre at 8 + 0.5 × 276 = 146, giving a
    // 16-point knob from x = 138 to 154 and y = 3 to 19.
    const double x = model_.centre(startKnob ? span_.start : span_.end);
    const double r = model_.knob / 2;
    return QRectF(x - r, RangeSliderModel::height / 2 - r, model_.knob, model_.knob);
}

QSize RangeSlider::sizeHint() const {
    return QSize(int(model_.width), int(RangeSliderModel::height));
}

void RangeSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance appearance = PanelEnvironment::appearance();
    const double mid = RangeSliderModel::height / 2;
    const double h = RangeSliderModel::trackHeight;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::separator.resolve(appearance).toQColor());
    // The track spans from the centre of a knob at 0 to the centre of a knob at 1.
    painter.drawRoundedRect(QRectF(model_.knob / 2, mid - h / 2, model_.travel(), h), h / 2, h / 2);
    const double bar = model_.barWidth(span_);
    // A disabled slider draws its bar in the secondary label colour instead of the edge's tint.
    painter.setBrush((isEnabled() ? tint_ : Palette::labelSecondary).resolve(appearance).toQColor());
    painter.drawRoundedRect(QRectF(model_.barCentre(span_) - bar / 2, mid - h / 2, bar, h), h / 2,
                            h / 2);
    const QColor fill = appearance.dark ? QColor::fromRgbF(0.8549f, 0.8549f, 0.8549f)
                                        : QColor(Qt::white);
    for (const bool start : {true, false}) {
        const QRectF knob = knobRect(start);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 64));
        // A soft shadow: a slightly larger ellipse half a point lower, under the knob.
        painter.drawEllipse(knob.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5));
        painter.setBrush(fill);
        painter.drawEllipse(knob);
        painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.15f), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(knob.adjusted(0.25, 0.25, -0.25, -0.25));
        // The focus ring goes only around the knob that keys and Tab act on.
        if (hasFocus() && start == focusStart_) {
            painter.setPen(QPen(palette().highlight().color(), 1.5));
            painter.drawEllipse(knob.adjusted(-1.5, -1.5, 1.5, 1.5));
        }
    }
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
    // A press outside both knobs does nothing; the track does not jump to the pointer.
    const QPointF p = event->position();
    // The end knob lies over the start knob where they touch.
    if (knobRect(false).contains(p))
        dragging_ = false;
    else if (knobRect(true).contains(p))
        dragging_ = true;
    else
        return;
    // The pressed knob also takes keyboard focus, and its centre jumps to the pointer at once
    // because the drag is written on the press.
    focusStart_ = *dragging_;
    write(model_.dragged(span_, *dragging_, p.x()));
}

void RangeSlider::mouseMoveEvent(QMouseEvent* event) {
    // dragging_ is empty when no knob is held, true for the start knob and false for the end knob.
    if (dragging_)
        write(model_.dragged(span_, *dragging_, event->position().x()));
}

void RangeSlider::mouseReleaseEvent(QMouseEvent*) {
    dragging_.reset();
}

void RangeSlider::mouseDoubleClickEvent(QMouseEvent*) {
    // A double click anywhere on the slider resets the span to the whole edge, even away from the
    // knobs.
    dragging_.reset();
    write(EdgeSpan::whole());
}

void RangeSlider::keyPressEvent(QKeyEvent* event) {
    // Right and Up move the focused knob by one step up; Left and Down move it one step down.
    // Other keys go to QWidget.
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up: adjust(focusStart_, +1); return;
    case Qt::Key_Left:
    case Qt::Key_Down: adjust(focusStart_, -1); return;
    default: QWidget::keyPressEvent(event);
    }
}

bool RangeSlider::focusNextPrevChild(bool next) {
    // Tab goes from the start knob to the end knob before leaving the slider.
    if (hasFocus() && next == focusStart_) {
        // Shift+Tab moves the same way, from the end knob back to the start knob, before leaving.
        focusStart_ = !next;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace lumaret
