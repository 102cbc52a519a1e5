#pragma once

#include "Platform/Desktop/ActiveApplication.h"
#include "Platform/Desktop/DesktopEntries.h"
#include "Platform/Desktop/FrontApplicationBusRoute.h"

#include <memory>
#include <optional>
#include <string>

namespace lumaret {

// The application in front as a desktop reports it over D-Bus: Lumaret owns
// `serviceName` on the session bus and serves `Activated(s applicationID,
// s windowClass)` at `objectPath`; the route (a KWin script, a GNOME Shell
// extension) makes the desktop call it at each activation. Calls are taken
// only from the desktop's own connection and with exactly two strings of
// sane length; Lumaret's own windows are passed over. The service runs on a
// thread of its own and posts each activation to the main queue.
class BusActiveApplication final : public ActiveApplication {
public:
    static constexpr const char* serviceName = "com.lumaret.Lumaret";
    static constexpr const char* objectPath = "/com/lumaret/Lumaret/FrontApplication";
    static constexpr const char* interfaceName = "com.lumaret.FrontApplication";

    struct Options {
        std::unique_ptr<FrontApplicationBusRoute> route;
        DesktopEntries entries{{}};
        // Nothing: the user's session bus.
        std::optional<std::string> busAddress;
    };

    explicit BusActiveApplication(Options options);
    ~BusActiveApplication() override;
    BusActiveApplication(const BusActiveApplication&) = delete;
    BusActiveApplication& operator=(const BusActiveApplication&) = delete;

    // The last application the desktop reported.
    std::optional<std::string> frontmostID() override;
    std::unique_ptr<Watch> watch(Handler onActivate) override;

    // Waits (up to `seconds`) until the service is on the bus and the route
    // started or failed; true when it reports. For tests and diagnostics.
    bool waitUntilStarted(double seconds);

private:
    class Service;
    std::shared_ptr<Service> service_;
};

} // namespace lumaret
