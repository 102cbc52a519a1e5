#pragma once

#include <memory>
#include <string_view>

namespace lumaret {

// The desktop's own overview, window and lock services. Each call returns
// false when this desktop has no way to do it (nothing is then done), and
// true once the request went out; whether the desktop acted on it is not
// known. Main thread only. Tests install a FakeDesktopServices.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // One of the Dock notifications: "com.apple.expose.awake" (the overview of
    // all windows), "com.apple.expose.front.awake" (the front application's
    // windows), "com.apple.showdesktop.awake" (show the desktop).
    virtual bool postDockNotification(std::string_view name) = 0;
    // Locks the screen at once.
    virtual bool lockScreen() = 0;
    // Starts the desktop's screenshot tool.
    virtual bool openScreenshotTool() = 0;

    // The installed services; on first use the Linux desktop's.
    static DesktopServices& shared();
    static void install(std::shared_ptr<DesktopServices> services);
};

} // namespace lumaret
