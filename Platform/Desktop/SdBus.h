#pragma once

#include <systemd/sd-bus.h>

#include <memory>
#include <optional>
#include <string>

namespace lumaret::sdbus {

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

struct MessageReleaser {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageReleaser>;

// A connection of its own to the bus at `address`, or (nothing) the user's
// session bus or the system bus; each method call waits at most
// `callTimeoutMicroseconds`. Null when the bus cannot be reached.
Bus open(const std::optional<std::string>& address, bool system,
         unsigned long long callTimeoutMicroseconds);

// The unique name of the connection that owns `name` now; nothing when none does.
std::optional<std::string> owner(sd_bus* bus, const char* name);
inline bool hasOwner(sd_bus* bus, const char* name) {
    return owner(bus, name).has_value();
}

Message newCall(sd_bus* bus, const char* destination, const char* path, const char* interface,
                const char* member);

// Sends the call and waits for its answer; null on an error answer or none.
Message call(sd_bus* bus, sd_bus_message* message);

} // namespace lumaret::sdbus
