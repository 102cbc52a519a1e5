/*
 * Maps three dock notification names to desktop actions, each tried through D-Bus first (GNOME
 * Shell, then KWin shortcuts), with an X11 show-desktop request as the last resort for one of
 * them. The screen is locked through the D-Bus desktop, and the first executable screenshot tool
 * is launched. Every method returns whether something took the request.
 */
#include "Platform/Desktop/LinuxDesktopServices.h"

#include "Platform/Desktop/X11Connection.h"
#include "Platform/Desktop/X11Desktop.h"
#include "Platform/Process/ProcessRunner.h"

#include <unistd.h>

namespace lumaret {

namespace {

// Names are matched exactly; any other name does nothing and returns false.
constexpr std::string_view missionControl = "com.apple.expose.awake";
constexpr std::string_view appExpose = "com.apple.expose.front.awake";
constexpr std::string_view showDesktop = "com.apple.showdesktop.awake";

} // namespace

// dbus_ is declared after options_, so options_ is already built when its buses are handed on.
LinuxDesktopServices::LinuxDesktopServices(Options options)
    : options_(std::move(options)), dbus_(options_.buses) {}

std::vector<ScreenshotTool> LinuxDesktopServices::defaultScreenshotTools() {
    return {
        {"/usr/bin/gnome-screenshot", {"--interactive"}},
        {"/usr/bin/spectacle", {}},
        {"/usr/bin/xfce4-screenshooter", {}},
        {"/usr/bin/mate-screenshot", {"--interactive"}},
    };
}

bool LinuxDesktopServices::postDockNotification(std::string_view name) {
    // The || stops at the first route that succeeds.
    if (name == missionControl)
        return dbus_.toggleGnomeOverview() || dbus_.invokeKWinShortcut("Overview");
    if (name == appExpose)
        return dbus_.invokeKWinShortcut("ExposeClass");
    if (name == showDesktop)
        return dbus_.invokeKWinShortcut("Show Desktop") || toggleShowingDesktopOnX11();
    return false;
}

bool LinuxDesktopServices::toggleShowingDesktopOnX11() {
    if (!options_.useX11)
        return false;
    // A fresh connection for each request, closed when it leaves scope.
    X11Connection x11(options_.display ? options_.display->c_str() : nullptr);
    return X11Desktop::toggleShowingDesktop(x11);
}

bool LinuxDesktopServices::lockScreen() {
    return dbus_.lockSession();
}

bool LinuxDesktopServices::openScreenshotTool() {
    ProcessRunner& runner = options_.runner != nullptr ? *options_.runner : ProcessRunner::shared();
    for (const auto& tool : options_.screenshotTools) {
        // A missing or non-executable program is skipped; without gnome-screenshot, spectacle is
        // tried next.
        if (::access(tool.program.c_str(), X_OK) != 0)
            continue;
        // Whether the tool then starts is not followed, as with any opened application.
        runner.launch(tool.program, tool.arguments);
        return true;
    }
    return false;
}

} // namespace lumaret
