#include "App/UI/HUD.h"

#include "App/UI/HUDBackdrop.h"
#include "App/UI/HUDRim.h"
#include "App/UI/HUDView.h"
#include "Kit/Log.h"
#include "Platform/Appearance/AppearanceSource.h"
#include "Platform/Compositing/DisplayFlush.h"
#include "Platform/Compositing/ScreenCompositing.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Notifications/DBusDesktopNotifier.h"
#include "Platform/Overlay/LayerShellOverlay.h"
#include "Platform/Overlay/X11Overlay.h"
#include "Platform/Session/OverlayRoute.h"

#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace lumaret {

namespace {

HUD* makeShared() {
    // Under Wayland a window of ours may be tiled, focused or hidden behind a
    // full-screen one: the route is the one this compositor really shows.
    // The facts hold a view of the name: it lives as long as they do.
    const std::string platform = QGuiApplication::platformName().toStdString();
    OverlayFacts facts{currentDisplaySession(), currentDesktopFamily(), platform, true};
    // A layer shell is looked for only where it would be the route.
    std::unique_ptr<LayerShellOverlay> layerShell;
    if (chooseOverlayRoute(facts) == OverlayRoute::layerShell)
        layerShell = LayerShellOverlay::open();
    facts.layerShell = layerShell != nullptr;
    switch (chooseOverlayRoute(facts)) {
    case OverlayRoute::window:
        if (isWayland(facts.session))
            Log::app().info("heads-up display on an X window of ours through XWayland");
        return new HUD();
    case OverlayRoute::layerShell:
        Log::app().info("heads-up display on a layer-shell overlay");
        return new HUD(std::move(layerShell));
    case OverlayRoute::xWindow:
        if (auto window = X11Overlay::open()) {
            Log::app().info("heads-up display on an X window of its own through XWayland");
            return new HUD(std::move(window));
        }
        Log::app().info("the heads-up display found no X server through XWayland");
        break;
    case OverlayRoute::notifications:
        break;
    }
    Log::app().info("no layer shell: the heads-up display sends desktop notifications");
    return new HUD(std::make_unique<DBusDesktopNotifier>());
}

OverlayImage overlayImage(const QImage& image, int scale) {
    OverlayImage out{image.width(), image.height(), {}, scale};
    out.pixels.resize(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * image.width(),
                    image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4);
    return out;
}

} // namespace

HUD::HUD() = default;

HUD::HUD(std::unique_ptr<OverlaySurface> overlay) : overlay_(std::move(overlay)) {
    // The surface moved to a screen of another scale: drawn anew to stay sharp.
    overlay_->scaleChanged = [this] {
        if (panel_)
            drawOverlay(panel_->windowOpacity());
    };
}

HUD::HUD(std::unique_ptr<DesktopNotifier> notifier) : notifier_(std::move(notifier)) {}

HUD::~HUD() = default;

HUD& HUD::shared() {
    // Kept to the end of the process: its window must not outlive the
    // application object in a static destructor.
    static HUD* const hud = makeShared();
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
    if (notifier_) {
        notify(duration);
        return;
    }
    if (!panel_)
        makePanel();
    present(layout(*panel_), target->visibleFrame);
    scheduleHide(duration.value_or(linger_));
}

void HUD::present(const QSize& size, const QRect& visible) {
    const double centre = visible.x() + visible.width() / 2.0;
    const int x = static_cast<int>(std::round(centre - size.width() * 0.5));
    const int y = visible.y() + topGap;
    panel_->setGeometry(x, y, size.width(), size.height());
    if (overlay_) {
        if (!drawOverlay(isShown_ ? panel_->windowOpacity() : 0))
            return;
    } else {
        panel_->update();
    }
    if (!isShown_) {
        isShown_ = true;
        setOpacity(0);
        if (!overlay_) {
            panel_->show();
            panel_->raise();
        }
        fade_.start(0, 1, fadeSeconds(fadeInSeconds),
                    [this](double opacity) { setOpacity(opacity); });
    }
}

bool HUD::drawOverlay(double opacity) {
    // The same picture the window shows, at the overlay's scale, on a surface
    // of our own; the compositor centres it on the screen it picks.
    const int scale = std::max(1, overlay_->scale());
    QImage image(panel_->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    panel_->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return overlay_->show(overlayImage(image, scale), topGap, opacity);
}

void HUD::notify(std::optional<double> duration) {
    // A notification fades and goes by itself; a new one replaces it.
    notifier_->notify(notification(model_, duration.value_or(linger_)));
}

DesktopNotification HUD::notification(const HUDModel& model, double seconds) {
    DesktopNotification notification;
    notification.summary = model.title.value();
    notification.timeoutMs = static_cast<int>(std::lround(seconds * 1000));
    if (const auto level = model.level.value()) {
        const int percent = static_cast<int>(std::lround(std::clamp(*level, 0.0, 1.0) * 100));
        notification.value = percent;
        notification.body = std::to_string(percent) + " %";
        notification.icon = "display-brightness-symbolic";
    } else {
        notification.icon = "dialog-information-symbolic";
    }
    return notification;
}

void HUD::hide() {
    if (!isShown_ || !panel_)
        return;
    isShown_ = false;
    fade_.start(
        panel_->windowOpacity(), 0, fadeSeconds(fadeOutSeconds),
        [this](double opacity) { setOpacity(opacity); },
        [this] {
            // A show during the fade keeps the box up.
            if (isShown_)
                return;
            if (overlay_) {
                overlay_->hide();
                return;
            }
            panel_->hide();
            DisplayFlush::shared()->flush();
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

double HUD::fadeSeconds(double seconds) {
    return AppearanceSource::now().reduceMotion ? 0 : seconds;
}

void HUD::setOpacity(double opacity) {
    panel_->setWindowOpacity(opacity);
    // The toolkit writes the window's opacity into its buffer for the X
    // server and leaves it there; with nothing else of ours drawing, a fade
    // would otherwise never reach the compositor.
    DisplayFlush::shared()->flush();
    if (overlay_)
        overlay_->setOpacity(opacity);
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
    compositingChanged_ = ScreenCompositing::shared()->onChange([this] {
        applyCompositing();
        panel_->update();
    });
}

void HUD::applyCompositing() {
    if (!panel_ || background_ == nullptr)
        return;
    // An overlay is always composed by the Wayland compositor.
    const bool compositing = overlay_ || ScreenCompositing::shared()->isCompositing();
    background_->setOpaque(!compositing);
    const QRegion shape = compositing ? QRegion() : HUDBackdrop::shape(background_->geometry());
    if (panel_->mask() != shape)
        panel_->setMask(shape);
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
    applyCompositing();
    return QSize(content.width() + 2 * margin, content.height() + 2 * margin);
}

} // namespace lumaret
