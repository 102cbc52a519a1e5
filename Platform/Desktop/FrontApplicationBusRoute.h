#pragma once

#include <string>

struct sd_bus;

namespace lumaret {

// A desktop's way of telling Lumaret which window is in front by calling its
// service on the session bus (see BusActiveApplication): what to start so
// that the desktop calls, and whose calls to believe.
class FrontApplicationBusRoute {
public:
    virtual ~FrontApplicationBusRoute() = default;

    // For the log: "the KWin script", "the GNOME Shell extension".
    virtual std::string name() const = 0;
    // The bus name of the desktop process; calls from anyone else are refused.
    virtual std::string desktopService() const = 0;
    // Asks the desktop to start reporting, on the service's thread once the
    // service is on the bus. An empty answer: it reports; otherwise why not,
    // for the log.
    virtual std::string begin(sd_bus* bus) = 0;
    // Asks the desktop to stop, before the service leaves the bus.
    virtual void end(sd_bus*) {}
};

} // namespace lumaret
