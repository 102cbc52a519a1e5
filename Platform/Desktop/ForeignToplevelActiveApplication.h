#pragma once

#include "Platform/Desktop/ActiveApplication.h"
#include "Platform/Desktop/DesktopEntries.h"

#include <memory>
#include <optional>
#include <string>

namespace lumaret {

// The application in front on a wlroots compositor (sway and others): the
// compositor's list of toplevel windows (wlr foreign-toplevel management),
// native and X11 ones alike, each with its application id and whether it is
// activated. A thread of its own holds the Wayland connection and posts each
// change of the activated window's application to the main queue. Lumaret's
// own windows are passed over.
class ForeignToplevelActiveApplication final : public ActiveApplication {
public:
    // `display` nothing: $WAYLAND_DISPLAY.
    explicit ForeignToplevelActiveApplication(DesktopEntries entries,
                                              std::optional<std::string> display = {});
    ~ForeignToplevelActiveApplication() override;
    ForeignToplevelActiveApplication(const ForeignToplevelActiveApplication&) = delete;
    ForeignToplevelActiveApplication& operator=(const ForeignToplevelActiveApplication&) = delete;

    std::optional<std::string> frontmostID() override;
    std::unique_ptr<Watch> watch(Handler onActivate) override;
    // Every listed toplevel's application, once each, in the order they appeared.
    std::vector<std::string> runningIDs() override;

    // Waits (up to `seconds`) until the compositor listed its windows or the
    // route failed; true when it reports. For tests and diagnostics.
    bool waitUntilStarted(double seconds);

private:
    class Client;
    std::unique_ptr<Client> client_;
};

} // namespace lumaret
