#pragma once

#include <QWidget>

namespace lumaret {

// Holds one of Qt's own controls and draws our focus ring around it while it
// has the keyboard focus. Qt's styles draw a ring of their own on some
// controls only, and a default button's looks the same focused or not; this
// one shows on every control it holds, in every style. Main thread only.
class FocusRingFrame final : public QWidget {
    Q_OBJECT
public:
    // Room around the control: the ring and a gap inside it.
    static constexpr int gap = 1;
    static int margin();

    explicit FocusRingFrame(QWidget* control, double radius = 6, QWidget* parent = nullptr);

    QWidget* control() const { return control_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* control_;
    double radius_;
};

} // namespace lumaret
