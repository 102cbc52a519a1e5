#pragma once

#include "App/UI/Settings/Theme/FadeAnimation.h"
#include "App/UI/Settings/Theme/ScopedFade.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QGraphicsOpacityEffect;
class QPushButton;

namespace lumaret {

class ElidedLabel;

// The capsule notice laid over the trackpad picture while gestures are
// paused: a pause glyph, "Lumaret is paused." and a button that turns them
// back on. It fades in and out with `paused`; while not paused it is
// invisible, lets every click through to what lies under it, cannot act and
// is hidden from accessibility. It never hides itself: its owner sets
// `paused`. Main thread only.
class PausedOverlay final : public QWidget {
    Q_OBJECT
public:
    static constexpr double stackHeight = 32;
    static constexpr double spacing = 8;
    static constexpr double sideInset = 12;
    static constexpr double symbolPixelSize = 11;
    static constexpr double fadeSeconds = 0.3;

    static FadeAnimation animation(bool reduceMotion) {
        return FadeAnimation::padCurve(fadeSeconds, reduceMotion);
    }

    PausedOverlay(bool paused, std::function<void()> turnOn, QWidget* parent = nullptr);

    bool paused() const { return paused_; }
    void setPaused(bool paused);
    // The opacity shown now (it moves while a fade runs).
    double shownOpacity() const { return fade_.opacity(); }

    QPushButton* button() const { return button_; }
    ElidedLabel* label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyInteraction();
    void place();
    QRectF symbolRect() const;

    bool paused_;
    std::function<void()> turnOn_;
    ElidedLabel* label_ = nullptr;
    QPushButton* button_ = nullptr;
    QGraphicsOpacityEffect* effect_ = nullptr;
    ScopedFade fade_;
};

} // namespace lumaret
