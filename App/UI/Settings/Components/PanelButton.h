#pragma once

#include "App/UI/Settings/Theme/ControlSize.h"
#include "App/UI/Settings/Components/PanelButtonStyle.h"

#include <QAbstractButton>

namespace lumaret {

// A push button drawn in the panel's capsule style. Only the capsule takes
// clicks, not the corners of the widget's rectangle.
class PanelButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit PanelButton(const QString& text = {}, QWidget* parent = nullptr);

    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size);

    PanelButtonStyle::Capsule capsule() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    ControlSize controlSize_ = ControlSize::regular;
};

} // namespace lumaret
