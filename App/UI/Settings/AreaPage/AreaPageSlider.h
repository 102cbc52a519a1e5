#pragma once

#include "App/UI/Settings/AreaPage/AreaPageModel.h"
#include "App/UI/Settings/Theme/DynamicColor.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace lumaret {

// The two-knob slider of an edge's active span: a coloured bar between two
// round knobs on a thin track. Each knob is dragged on its own, a double click
// makes the span the whole edge, and each knob is a separately adjustable
// accessibility element (±0.05; with the keyboard, Tab moves between the knobs
// and the arrow keys step the focused one). It keeps no span of its own
// beyond what it shows: every change goes out through `onChange` and comes
// back through setSpan. Main thread only.
class RangeSlider final : public QWidget {
    Q_OBJECT
public:
    RangeSlider(DynamicColor tint, QString label, bool vertical, double width = 292,
                QWidget* parent = nullptr);

    const EdgeSpan& span() const { return span_; }
    void setSpan(const EdgeSpan& span);
    std::function<void(const EdgeSpan&)> onChange;

    const RangeSliderModel& model() const { return model_; }
    const QString& label() const { return label_; }
    bool vertical() const { return vertical_; }
    // The knob that has the keyboard: the start knob unless the end one.
    bool startKnobFocused() const { return focusStart_; }

    // Steps one knob by +1 (increment) or -1 (decrement).
    void adjust(bool startKnob, int direction);
    // The knob's circle, in the slider's coordinates.
    QRectF knobRect(bool startKnob) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void write(const EdgeSpan& span);

    RangeSliderModel model_;
    DynamicColor tint_;
    QString label_;
    bool vertical_;
    EdgeSpan span_;
    std::optional<bool> dragging_; // true: the start knob
    bool focusStart_ = true;
};

} // namespace lumaret
