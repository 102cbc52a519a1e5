#pragma once

#include "Platform/Desktop/DBusDesktop.h"
#include "Platform/Desktop/DesktopServices.h"

#include <optional>
#include <string>
#include <vector>

namespace lumaret {

class ProcessRunner;

// A screenshot tool: its program and the arguments that open its window.
struct ScreenshotTool {
    std::string program;
    std::vector<std::string> arguments;

    bool operator==(const ScreenshotTool&) const = default;
};

// The Linux desktop's services: GNOME Shell and KWin over D-Bus, the EWMH
// show-desktop request on other X11 desktops, logind's lock, and the first
// installed screenshot tool of a short list.
class LinuxDesktopServices final : public DesktopServices {
public:
    struct Options {
        DBusDesktop::Buses buses;
        // Nothing: $DISPLAY. `useX11` false leaves X11 out.
        std::optional<std::string> display;
        bool useX11 = true;
        std::vector<ScreenshotTool> screenshotTools = defaultScreenshotTools();
        ProcessRunner* runner = nullptr; // nullptr: the shared runner
    };

    LinuxDesktopServices() : LinuxDesktopServices(Options{}) {}
    explicit LinuxDesktopServices(Options options);

    bool postDockNotification(std::string_view name) override;
    bool lockScreen() override;
    bool openScreenshotTool() override;

    static std::vector<ScreenshotTool> defaultScreenshotTools();

private:
    bool toggleShowingDesktopOnX11();

    Options options_;
    DBusDesktop dbus_;
};

} // namespace lumaret
