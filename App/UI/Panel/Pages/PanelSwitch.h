#pragma once

#include <QAbstractButton>
#include <QRectF>

namespace lumaret {

// The compact switch of the settings rows, at the mini control size. Its
// label is never drawn: it is the switch's accessible name. A click writes
// the new state at once through `toggled`. Main thread only.
class PanelSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSizeF trackSize{26, 15};
    static constexpr double knobInset = 1.5;
    // Room around the track for the focus ring and the gap inside it.
    static constexpr double ringMargin = 3.5;

    explicit PanelSwitch(const QString& label, bool isOn = false, QWidget* parent = nullptr);

    QString label() const { return accessibleName(); }
    bool isOn() const { return isChecked(); }
    void setOn(bool on) { setChecked(on); }

    // The track and the knob in a switch of `size`.
    static QRectF trackRect(const QSizeF& size);
    static QRectF knobRect(const QSizeF& size, bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Enter toggles it as Space does.
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

} // namespace lumaret
