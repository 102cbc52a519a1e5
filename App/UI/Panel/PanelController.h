#pragma once

#include "App/UI/Panel/PanelPage.h"
#include "App/UI/Panel/PanelPlacement.h"
#include "App/UI/Panel/PanelReopen.h"
#include "Kit/Published.h"

#include <QMarginsF>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSystemTrayIcon>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace lumaret {

class LumaretPanel;
class PanelNav;
class PanelRoot;
class Preferences;

// The owner of the one settings panel: it opens the panel under the tray icon
// (or at the top right of the screen under the pointer where the tray gives
// no place; as a normal window where there is no tray at all, its window
// manager's frame on screen too), keeps it as tall as the page on show and no
// taller than the screen allows, and closes it when the application loses activation (once
// any resize of its own has settled, and a menu item's opening is over), on
// Esc from the main page and on Ctrl+W, never while one of its alerts runs. A
// click on the tray icon that arrives just after a loss of activation closed
// the panel does not open it again. The window and the navigation model live
// as long as the process; the pages only while the panel is open. Main
// thread only.
class PanelController final : public QObject {
    Q_OBJECT
public:
    // A placement within this long after an animated navigation holds back a shrink...
    static constexpr double slideSettle = 0.5;
    // ...for this long, until the slide is over.
    static constexpr double shrinkDelay = 0.32;
    // A tray click this soon after a loss of activation closed the panel is the
    // same click: it does not reopen it.
    static constexpr double reopenGuard = 0.4;
    // A window manager may take the activation from the panel for a moment
    // while it resizes it: a loss this soon after the panel's own resize is
    // looked at again once the resize has settled.
    static constexpr double resizeSettle = 0.3;
    // A menu item opened the panel: the toolkit tells of the menu's own loss
    // of activation a moment after the menu closed, before or after the
    // panel's activation (which it may count before the window manager gives
    // it). A loss this soon after such an opening closes the panel only if
    // the application is still not active when this time is over.
    static constexpr double menuSettle = 1.0;
    // Tray clicks fold: at most one toggle this often...
    static constexpr double toggleInterval = 1.0 / 60;
    // ...and none while an opening has not painted yet, for up to this long.
    static constexpr double openingLimit = 1.0;
    // The pointer this close to the panel or the tray icon is in their area.
    static constexpr int ownAreaMargin = 2;
    static constexpr double initialContentHeight = 480;
    static constexpr int initialHostHeight = 600;

    static PanelController& shared();

    PanelController();
    ~PanelController() override;
    PanelController(const PanelController&) = delete;
    PanelController& operator=(const PanelController&) = delete;

    // The tray icon, to place the panel under; set once at launch.
    QPointer<QSystemTrayIcon> statusButton;

    // Opens the panel, or brings it forward when it is open. A page given
    // becomes the page on show; without one an open panel keeps its page and
    // a closed one opens on the main page.
    void show(std::optional<PanelPage> page);
    // A menu item (the tray icon's menu) asked for the panel: shown as by
    // `show(std::nullopt)`, and kept through the menu's own loss of
    // activation (see menuSettle).
    void showFromMenu();
    // A later launch asked for the panel, with the xdg-activation token its
    // launcher gave it (empty without one) and its X server time. Shown as by
    // `show`, and brought forward with the token or the time; where the
    // compositor keeps a shown window behind others without one, an open
    // panel left behind is shown anew, and so is one still not active a
    // moment later (a token or time refused; see PanelReopen).
    void reopen(const std::string& activationToken,
                std::optional<std::uint32_t> userTime = std::nullopt);
    // Makes the window, its root and its native window without showing them,
    // so that the first tray click only builds the page and maps the window.
    // Called once the application is idle after launching.
    void prepare();
    // A click on the tray icon: closes the open panel, or opens it unless the
    // click is the one that just took the activation away and so closed it.
    // A burst of clicks (a bus peer can send thousands) costs one toggle:
    // the others are dropped. `beforeOpening` runs just before an opening.
    void toggle(const std::function<void()>& beforeOpening = {});
    // Closes the panel when it is open. There is no earlier application to
    // hand the focus back to here: the window manager gives it back.
    void close(bool restoreFront);
    // Runs `body` (an alert's or a dialog's own modal loop) with every rule
    // that closes the panel switched off, and returns its result.
    template <class Body> auto runModal(Body&& body) -> decltype(body());
    // The panel root's height report.
    void fit(double height);
    // The main menu's commands become actions of the panel window, so their
    // keys work while it has the focus.
    void setMainMenu(QWidget* menu);

    PanelNav& nav() { return *nav_; }
    // The window; null until it is prepared or first shown.
    LumaretPanel* panel() const;
    PanelRoot* root() const;
    bool isVisible() const;
    // Visible, or open while hidden during a modal run.
    bool isOpen() const;
    int modalDepth() const { return modalDepth_; }
    double contentHeight() const { return contentHeight_; }
    // A loss of activation closed the panel a moment ago (see reopenGuard).
    bool dismissedJustNow() const;
    // Whether the screen point lies on the panel or on the tray icon.
    bool isOwnArea(QPoint point) const;
    // The decision of the key monitor for a key typed into the panel; true when handled.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // Seconds from the last show to the window's first paint after it.
    std::optional<double> lastShowToPaint() const { return showToPaint_; }

    // What the controller asks of its surroundings; tests replace them.
    // The preferences handed to the pages (Preferences::shared() when null).
    Preferences* preferences = nullptr;
    // The tray icon's place; nothing when the tray gives none.
    std::function<std::optional<QRectF>()> trayGeometry;
    // Whether a tray holds the icon. Without one the panel opens as a normal
    // window that stays until it is closed: nothing else would bring it back.
    std::function<bool()> hasTray;
    // The screen to place on, from the anchor and the pointer.
    std::function<std::optional<PanelPlacement::Screen>(std::optional<QRectF>, QPoint)> screenFor;
    std::function<QPoint()> pointer;
    std::function<Qt::ApplicationState()> applicationState;
    // Seconds on a monotonic clock.
    std::function<double()> clock;
    // The pages of the root made at the first show; the application's by default.
    // Pages of one's own come without the application's footer.
    std::function<QWidget*(PanelPage, Preferences&, PanelNav&)> pageMaker;

    // The application's activation changed.
    void applicationStateChanged(Qt::ApplicationState state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LumaretPanel* makePanel();
    void place();
    void setPanelFrame(const QRect& rect);
    // The window manager's frame around the normal window, in the panel's
    // pixels; none around the tray's frameless panel.
    QMarginsF windowFrame();
    void closeLaterUnlessActive(double seconds, bool dismissal);
    void watchForDismissal();
    void stopWatching();
    void didClose(bool restoreFront);
    void releaseBackingStore();
    void beginModal();
    void endModal();
    bool responds(const char* slot) const;
    PanelReopen::Facts reopenFacts(bool hasToken) const;
    void activate(const std::string& activationToken, std::optional<std::uint32_t> userTime);
    void lookAfterReopen(long generation, std::optional<std::uint32_t> userTime, int looksLeft);

    std::unique_ptr<PanelNav> nav_;
    std::unique_ptr<LumaretPanel> panel_;
    PanelRoot* root_ = nullptr;
    QPointer<QWidget> mainMenu_;
    bool watching_ = false;
    // When a menu item last showed the panel; none since a showing of another kind.
    double shownFromMenuAt_ = -std::numeric_limits<double>::infinity();
    int modalDepth_ = 0;
    double contentHeight_ = initialContentHeight;
    bool placePending_ = false;
    long resizeGeneration_ = 0;
    // Only the latest reopen's later look counts.
    long reopenGeneration_ = 0;
    // Until then a loss of activation may be the window manager's doing
    // during a resize of ours.
    double ownResizeUntil_ = -std::numeric_limits<double>::infinity();
    double dismissedAt_;
    double shownAt_ = 0;
    double toggledAt_;
    std::optional<double> showToPaint_;
    // Queued work holds this weakly, so it finds the controller gone.
    std::shared_ptr<PanelController*> self_;
};

template <class Body> auto PanelController::runModal(Body&& body) -> decltype(body()) {
    beginModal();
    struct End {
        PanelController* controller;
        ~End() { controller->endModal(); }
    } end{this};
    return body();
}

} // namespace lumaret
