#pragma once

#include "App/UI/HUDFade.h"
#include "App/UI/HUDModel.h"
#include "App/UI/HUDScreens.h"
#include "Kit/Published.h"

#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace lumaret {

class DesktopNotifier;
class OverlaySurface;
struct DesktopNotification;
class HUDBackdrop;
class HUDRim;
class HUDView;

// The heads-up display: one small floating box near the top of a screen that
// shows a one-line notice or the level of a display driven over DDC/CI, and
// hides itself shortly after. It never takes focus, lets clicks through, and
// stays above other windows on every workspace. Main thread only; its timers
// and fades run on the main queue.
//
// The box reaches the screen by the route the compositor shows: a window of
// ours (X11, or through XWayland where the compositor keeps it above
// full-screen windows); under Wayland the same picture on an overlay surface
// of our own (a layer-shell surface, or an X window of our own X connection);
// and where nothing of ours can be seen, a desktop notification.
class HUD {
public:
    using Kind = HUDKind;

    static constexpr double fadeInSeconds = 0.12;
    static constexpr double fadeOutSeconds = 0.25;
    // Transparent margin around the visible box, and its gap to the top of the screen.
    static constexpr int margin = 12;
    static constexpr int topGap = 2;

    // A window of ours.
    HUD();
    // The box drawn onto an overlay surface, never a window.
    explicit HUD(std::unique_ptr<OverlaySurface> overlay);
    // Notices and levels as desktop notifications.
    explicit HUD(std::unique_ptr<DesktopNotifier> notifier);
    ~HUD();
    HUD(const HUD&) = delete;
    HUD& operator=(const HUD&) = delete;

    // The display for this session, on the route its compositor shows.
    static HUD& shared();

    // Shows or refreshes the box: `level` is for brightness only; no screen
    // means the screen under the pointer; no duration means `linger()`.
    void show(const Kind& kind, std::optional<double> level = std::nullopt,
              std::optional<HUDScreen> on = std::nullopt,
              std::optional<double> duration = std::nullopt);
    // Starts fading out; the hide timer calls it.
    void hide();

    static std::optional<HUDScreen> screenWithPointer();
    static std::optional<HUDScreen> screen(std::uint32_t displayID);

    const HUDModel& model() const { return model_; }
    // The window (under an overlay, only ever drawn), once a show made it.
    QWidget* panel() const { return panel_.get(); }
    bool isShown() const { return isShown_; }
    double linger() const { return linger_; }

private:
    void makePanel();
    QSize layout(QWidget& panel);
    void scheduleHide(double seconds);
    void setOpacity(double opacity);
    // Translucent where the screen composites; elsewhere opaque, cut to the
    // box's rounded shape, so no clear pixel shows black.
    void applyCompositing();
    static double fadeSeconds(double seconds);
    void present(const QSize& size, const QRect& visible);
    bool drawOverlay(double opacity);
    void notify(std::optional<double> duration);
    static DesktopNotification notification(const HUDModel& model, double seconds);

    HUDModel model_;
    std::unique_ptr<QWidget> panel_;
    // Pending hides carry the generation they were made in; only the latest counts.
    std::uint64_t hideTimer_ = 0;
    bool isShown_ = false;
    const double linger_ = 1.2;
    HUDBackdrop* background_ = nullptr;
    HUDView* host_ = nullptr;
    HUDRim* rim_ = nullptr;
    HUDFade fade_;
    std::unique_ptr<OverlaySurface> overlay_;
    std::unique_ptr<DesktopNotifier> notifier_;
    Subscription compositingChanged_;
    // Work on the main queue holds this weakly: the display may be gone when it runs.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace lumaret
