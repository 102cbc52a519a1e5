/*
 * Thin wrappers over sd-bus that hand back owning pointers, so each bus and message is released on
 * every return path. open builds the connection, owner asks the bus daemon, and newCall and call
 * form a pair: build the call, append its arguments, then send it and wait.
 */
#include "Platform/Desktop/SdBus.h"

namespace lumaret::sdbus {

Bus open(const std::optional<std::string>& address, bool system,
         unsigned long long callTimeoutMicroseconds) {
    sd_bus* bus = nullptr;
    if (!address) {
        if ((system ? sd_bus_open_system(&bus) : sd_bus_open_user(&bus)) < 0)
            return nullptr;
    } else {
        if (sd_bus_new(&bus) < 0)
            return nullptr;
        // Owned here so that a failed address, client flag or start releases the new bus on
        // return.
        Bus owned(bus);
        if (sd_bus_set_address(bus, address->c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
            sd_bus_start(bus) < 0)
            return nullptr;
        // Released so that the shared path below takes ownership exactly once.
        owned.release();
    }
    Bus owned(bus);
    // On failure, owned drops the bus as it leaves scope.
    if (sd_bus_set_method_call_timeout(bus, callTimeoutMicroseconds) < 0)
        return nullptr;
    return owned;
}

std::optional<std::string> owner(sd_bus* bus, const char* name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int rc =
        sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "GetNameOwner", &error, &reply, "s", name);
    // The error's text is not reported; only the return code decides.
    sd_bus_error_free(&error);
    if (rc < 0)
        return std::nullopt;
    // Frees the reply on every return below.
    Message owned(reply);
    const char* unique = nullptr;
    // An empty unique name counts as no owner.
    if (sd_bus_message_read(reply, "s", &unique) < 0 || unique == nullptr || *unique == '\0')
        return std::nullopt;
    return std::string(unique);
}

Message newCall(sd_bus* bus, const char* destination, const char* path, const char* interface,
                const char* member) {
    sd_bus_message* message = nullptr;
    if (sd_bus_message_new_method_call(bus, &message, destination, path, interface, member) < 0)
        return nullptr;
    return Message(message);
}

Message call(sd_bus* bus, sd_bus_message* message) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // A timeout of 0 uses the bus's own method call timeout, the one open set.
    const int rc = sd_bus_call(bus, message, 0, &error, &reply);
    sd_bus_error_free(&error);
    if (rc < 0)
        return nullptr;
    return Message(reply);
}

} // namespace lumaret::sdbus
