#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QWindow;

namespace lumaret {

// Bringing a window of ours forward when another program asks for it (a later
// launch), where the display server guards the focus, and telling that
// program's launcher that the start it shows is over. Main thread only. Tests
// install a FakeWindowActivation.
class WindowActivation {
public:
    virtual ~WindowActivation() = default;

    // Whether the display server brings a window that is already shown
    // forward only with a token that came from the program the user started
    // (the Wayland compositors that guard the focus); a window mapped anew it
    // puts on top and activates. X11 window managers raise on request.
    virtual bool needsToken() const = 0;
    // Asks for `window` to be brought forward and activated, handing over
    // `token` (an xdg-activation token) where there is one, and on X
    // `userTime`, the X server time of the user's request (the later
    // launch's): an X window manager brings a window forward for a time
    // later than the user's last action in another window.
    virtual void activate(QWindow& window, const std::string& token,
                          std::optional<std::uint32_t> userTime) = 0;
    // Whether `window` is the active window as the display server sees it:
    // on X the window manager's active window where it names one (through
    // XWayland the toolkit keeps the X focus it had while a Wayland window
    // holds the keyboard), else the toolkit's view.
    virtual bool isActive(const QWindow& window) const = 0;
    // Tells the launcher that gave a later launch `startupId` (X11 startup
    // notification) that its start is complete, so that it stops showing one
    // under way.
    virtual void completeStartup(const std::string& startupId) = 0;

    // The installed one; on first use the toolkit's.
    static WindowActivation& shared();
    // nullptr goes back to the toolkit's.
    static void install(std::shared_ptr<WindowActivation> activation);
};

} // namespace lumaret
