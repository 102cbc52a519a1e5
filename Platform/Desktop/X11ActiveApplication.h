#pragma once

#include "Platform/Desktop/ActiveApplication.h"
#include "Platform/Desktop/DesktopEntries.h"

#include <string>

namespace lumaret {

// The application in front on an X11 session: the window in the root's
// _NET_ACTIVE_WINDOW, its application id, and the .desktop entry of that id.
// A watch runs a thread of its own with its own connection, woken by changes
// of _NET_ACTIVE_WINDOW, and posts each activation to the main queue.
class X11ActiveApplication final : public ActiveApplication {
public:
    // `display` nullptr: $DISPLAY.
    X11ActiveApplication(DesktopEntries entries, std::optional<std::string> display = {});

    std::optional<std::string> frontmostID() override;
    std::unique_ptr<Watch> watch(Handler onActivate) override;
    // The windows of _NET_CLIENT_LIST mapped as the front window is.
    std::vector<std::string> runningIDs() override;

private:
    const char* displayName() const { return display_ ? display_->c_str() : nullptr; }

    DesktopEntries entries_;
    std::optional<std::string> display_;
};

} // namespace lumaret
