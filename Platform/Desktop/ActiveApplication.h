#pragma once

#include "Platform/Session/DesktopFamily.h"
#include "Platform/Session/DisplaySession.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumaret {

// Which application is in front, by the id of its .desktop entry. Main thread
// only. Tests install a FakeActiveApplication.
class ActiveApplication {
public:
    // Ends a watch when destroyed.
    class Watch {
    public:
        virtual ~Watch() = default;
    };
    using Handler = std::function<void(const std::optional<std::string>&)>;

    virtual ~ActiveApplication() = default;

    // The application in front now; nothing when there is none, it has no id,
    // or the session does not tell.
    virtual std::optional<std::string> frontmostID() = 0;
    // Calls `onActivate` on the main queue each time an application becomes
    // active (nothing for one without an id).
    virtual std::unique_ptr<Watch> watch(Handler onActivate) = 0;
    // The applications with windows on the desktop now, each once, by the same
    // ids as the front application, in the desktop's order; none where the
    // session does not tell.
    virtual std::vector<std::string> runningIDs() { return {}; }

    // What the routes need of the installation.
    struct Resources {
        // The KWin script's file; empty when it is not installed.
        std::string kwinScript;
    };
    // The source for this kind of session: the active X11 window on X11; under
    // Wayland the desktop's own route (foreign-toplevel on wlroots, the KWin
    // script on KDE, the GNOME Shell extension on GNOME, the toplevel list on
    // any other compositor that offers it); none without a display. A
    // route that turns out not to be there is logged once and knows of no
    // application, so the global layout applies.
    static std::shared_ptr<ActiveApplication>
    forSession(DisplaySession session, DesktopFamily family, const Resources& resources);

    // The installed source; on first use the one for this process's session
    // (without the KWin script).
    static ActiveApplication& shared();
    static void install(std::shared_ptr<ActiveApplication> source);
};

// A session that does not tell which application is in front.
class NoActiveApplication final : public ActiveApplication {
public:
    std::optional<std::string> frontmostID() override { return std::nullopt; }
    std::unique_ptr<Watch> watch(Handler) override { return std::make_unique<Watch>(); }
};

} // namespace lumaret
