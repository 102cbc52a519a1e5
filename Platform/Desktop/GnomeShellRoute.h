#pragma once

#include "Platform/Desktop/FrontApplicationBusRoute.h"

#include <optional>
#include <string>

namespace lumaret {

// GNOME Shell tells no ordinary client which window has the focus; Lumaret's
// Shell extension (installed with it, enabled by the user) reports each focus
// change by calling Lumaret's service, and the current focus whenever the
// service appears. Nothing is started here: the extension is only looked up
// so that the log can say when it is not enabled.
class GnomeShellRoute final : public FrontApplicationBusRoute {
public:
    static constexpr const char* service = "org.gnome.Shell";
    static constexpr const char* extensionUUID = "front-application@lumaret.com";

    std::string name() const override { return "the GNOME Shell extension"; }
    std::string desktopService() const override { return service; }
    // Fails only when the Shell is not on the bus; an extension that is not
    // enabled is logged, and the service waits for it.
    std::string begin(sd_bus* bus) override;

    // The extension's state as the Shell's extension service reports it
    // (1 enabled); nothing when it cannot tell.
    static std::optional<double> extensionState(sd_bus* bus);
};

} // namespace lumaret
