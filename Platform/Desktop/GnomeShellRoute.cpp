/*
 * Looks up whether GNOME Shell owns its bus name, then asks the Shell's extension service about
 * Lumaret's extension and reads the "state" entry out of the dictionary it returns. begin fails
 * only when the Shell has no owner. A state other than enabled, or none read at all, only logs a
 * notice and still returns an empty answer, so the service stays on the bus waiting for the
 * extension's calls.
 */
#include "Platform/Desktop/GnomeShellRoute.h"

#include "Kit/Log.h"
#include "Platform/Desktop/SdBus.h"

#include <cstring>

namespace lumaret {

namespace {

// The only state counted as enabled; any other value, or none, leads to the notice.
constexpr double enabledState = 1;

} // namespace

std::optional<double> GnomeShellRoute::extensionState(sd_bus* bus) {
    const sdbus::Message message = sdbus::newCall(bus, service, "/org/gnome/Shell",
                                                  "org.gnome.Shell.Extensions", "GetExtensionInfo");
    // A call that cannot be built, a failed call, or a reply that does not open as an array of
    // dictionary entries all give nothing.
    if (!message || sd_bus_message_append(message.get(), "s", extensionUUID) < 0)
        return std::nullopt;
    const sdbus::Message reply = sdbus::call(bus, message.get());
    if (!reply || sd_bus_message_enter_container(reply.get(), 'a', "{sv}") <= 0)
        return std::nullopt;
    std::optional<double> state;
    // Each entry is a key and a variant; "state" is read as a double, and any other value is
    // skipped so that the next entry lines up.
    while (sd_bus_message_enter_container(reply.get(), 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(reply.get(), "s", &key) < 0)
            return std::nullopt;
        double value = 0;
        if (std::strcmp(key, "state") == 0 &&
            sd_bus_message_read(reply.get(), "v", "d", &value) >= 0) {
            state = value;
        } else if (sd_bus_message_skip(reply.get(), "v") < 0) {
            return std::nullopt;
        }
        if (sd_bus_message_exit_container(reply.get()) < 0)
            return std::nullopt;
    }
    // Nothing when no entry was named "state".
    return state;
}

std::string GnomeShellRoute::begin(sd_bus* bus) {
    if (!sdbus::hasOwner(bus, service))
        return "GNOME Shell is not on the session bus";
    // Comparing the optional with a double: nothing is unequal, so an unreadable state also logs.
    if (extensionState(bus) != enabledState)
        Log::app().notice("the application in front is unknown until the GNOME Shell extension "
                          "%{public}s is enabled (gnome-extensions enable %{public}s); until "
                          "then per-application edges use the global layout",
                          extensionUUID, extensionUUID);
    return {};
}

} // namespace lumaret
