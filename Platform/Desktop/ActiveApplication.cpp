#include "Platform/Desktop/ActiveApplication.h"

#include "Platform/Desktop/BusActiveApplication.h"
#include "Platform/Desktop/ForeignToplevelActiveApplication.h"
#include "Platform/Desktop/GnomeShellRoute.h"
#include "Platform/Desktop/KWinScriptRoute.h"
#include "Platform/Desktop/X11ActiveApplication.h"

#include <mutex>

namespace lumaret {

namespace {

std::mutex sourceMutex;

std::shared_ptr<ActiveApplication>& installedSource() {
    static std::shared_ptr<ActiveApplication> source;
    return source;
}

} // namespace

std::shared_ptr<ActiveApplication> ActiveApplication::forSession(DisplaySession session,
                                                                 DesktopFamily family,
                                                                 const Resources& resources) {
    DesktopEntries entries(DesktopEntries::dataFoldersFromEnvironment());
    if (session == DisplaySession::x11)
        return std::make_shared<X11ActiveApplication>(std::move(entries));
    // Under Wayland an X server is only there for older programs and sees
    // none of the others, so it cannot tell what is in front.
    if (isWayland(session) && family == DesktopFamily::kde)
        return std::make_shared<BusActiveApplication>(BusActiveApplication::Options{
            std::make_unique<KWinScriptRoute>(resources.kwinScript), std::move(entries), {}});
    if (isWayland(session) && family == DesktopFamily::gnome)
        return std::make_shared<BusActiveApplication>(BusActiveApplication::Options{
            std::make_unique<GnomeShellRoute>(), std::move(entries), {}});
    // wlroots compositors list every window; other compositors that offer the
    // same list are welcome, and those that do not are logged by the route.
    if (isWayland(session))
        return std::make_shared<ForeignToplevelActiveApplication>(std::move(entries));
    return std::make_shared<NoActiveApplication>();
}

ActiveApplication& ActiveApplication::shared() {
    {
        std::lock_guard lock(sourceMutex);
        if (const auto& source = installedSource())
            return *source;
    }
    // Made outside the lock: a route logs and starts threads as it is made.
    auto made = forSession(currentDisplaySession(), currentDesktopFamily(), {});
    std::lock_guard lock(sourceMutex);
    auto& source = installedSource();
    if (!source)
        source = std::move(made);
    return *source;
}

void ActiveApplication::install(std::shared_ptr<ActiveApplication> source) {
    std::lock_guard lock(sourceMutex);
    installedSource() = std::move(source);
}

} // namespace lumaret
