#include "App/UI/HUD.h"

#include "App/UI/HUDBackdrop.h"
#include "App/UI/HUDRim.h"
#include "App/UI/HUDView.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <QWidget>

#include <cmath>

namespace lumaret {

HUD::HUD() = default;

HUD::~HUD() = default;

HUD& HUD::shared() {
    // Kept to the end of the process: its window must not outlive the
    // application object in a static destructor.
    static HUD* const hud = new HUD();
    return *hud;
}

std::optional<HUDScreen> HUD::screenWithPointer() {
    return HUDScreens::shared().screenWithPointer();
}

std::optional<HUDScreen> HUD::screen(std::uint32_t displayID) {
    return HUDScreens::shared().screen(displayID);
}

void HUD::show(const Kind& kind, std::optional<double> level, std::optional<HUDScreen> on,
               std::optional<double> duration) {
    const std::optional<HUDScreen> target = on ? on : screenWithPointer();
    if (!target)
        return;
    model_.update(kind, level);
    if (!panel_)
        makePanel();

    const QSize size = layout(*panel_);
    const QRect visible = target->visibleFrame;
    const double centre = visible.x() + visible.width() / 2.0;
    const int x = static_cast<int>(std::round(centre - size.width() * 0.5));
    const int y = visible.y() + topGap;
    panel_->setGeometry(x, y, size.width(), size.height());
    panel_->update();

    if (!isShown_) {
        isShown_ = true;
        setOpacity(0);
        panel_->show();
        panel_->raise();
        fade_.start(0, 1, fadeInSeconds, [this](double opacity) { setOpacity(opacity); });
    }
    scheduleHide(duration.value_or(linger_));
}

void HUD::hide() {
    if (!isShown_ || !panel_)
        return;
    isShown_ = false;
    fade_.start(
        panel_->windowOpacity(), 0, fadeOutSeconds, [this](double opacity) { setOpacity(opacity); },
        [this] {
            // A show during the fade keeps the box up.
            if (!isShown_)
                panel_->hide();
        });
}

void HUD::scheduleHide(double seconds) {
    const std::uint64_t generation = ++hideTimer_;
    DispatchQueue::mainShared()->asyncAfter(seconds,
                                            [weak = std::weak_ptr<bool>(alive_), this, generation] {
                                                if (weak.expired() || generation != hideTimer_)
                                                    return;
                                                hide();
                                            });
}

void HUD::setOpacity(double opacity) {
    panel_->setWindowOpacity(opacity);
}

void HUD::makePanel() {
    // A tool-tip window is never managed, focused or listed by the desktop and
    // sits above the others on every workspace, full-screen ones included.
    panel_ = std::make_unique<QWidget>(
        nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                     Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                     Qt::BypassWindowManagerHint);
    panel_->setAttribute(Qt::WA_TranslucentBackground);
    panel_->setAttribute(Qt::WA_ShowWithoutActivating);
    panel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel_->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    panel_->setFocusPolicy(Qt::NoFocus);
    panel_->resize(300, 70);

    background_ = new HUDBackdrop(panel_.get());
    host_ = new HUDView(model_, panel_.get());
    rim_ = new HUDRim(panel_.get());
}

QSize HUD::layout(QWidget& panel) {
    if (host_ == nullptr || background_ == nullptr)
        return panel.size();
    const QSize content = host_->fittingSize();
    const QRect frame(margin, margin, content.width(), content.height());
    background_->setGeometry(frame);
    host_->setGeometry(frame);
    if (rim_ != nullptr)
        rim_->setGeometry(frame);
    return QSize(content.width() + 2 * margin, content.height() + 2 * margin);
}

} // namespace lumaret
