#pragma once

#include <QWidget>

namespace lumaret {

// The thin light line around the heads-up display's box.
class HUDRim final : public QWidget {
public:
    static constexpr qreal radius = 24;

    explicit HUDRim(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumaret
