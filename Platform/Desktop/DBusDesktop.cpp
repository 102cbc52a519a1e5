#include "Platform/Desktop/DBusDesktop.h"

#include <systemd/sd-bus.h>

#include <memory>

namespace lumaret {

namespace {

struct BusCloser {
    void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, BusCloser>;

struct MessageReleaser {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Message = std::unique_ptr<sd_bus_message, MessageReleaser>;

// A fresh connection per request: a corner tap is rare, and a connection kept
// open would have to notice the bus going away.
Bus openBus(const std::optional<std::string>& address, bool system) {
    sd_bus* bus = nullptr;
    if (!address) {
        if ((system ? sd_bus_open_system(&bus) : sd_bus_open_user(&bus)) < 0)
            return nullptr;
    } else {
        if (sd_bus_new(&bus) < 0)
            return nullptr;
        Bus owned(bus);
        if (sd_bus_set_address(bus, address->c_str()) < 0 || sd_bus_set_bus_client(bus, 1) < 0 ||
            sd_bus_start(bus) < 0)
            return nullptr;
        owned.release();
    }
    Bus owned(bus);
    if (sd_bus_set_method_call_timeout(bus, DBusDesktop::callTimeoutMicroseconds) < 0)
        return nullptr;
    return owned;
}

bool hasOwner(sd_bus* bus, const char* name) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int rc =
        sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s", name);
    sd_bus_error_free(&error);
    if (rc < 0)
        return false;
    Message owned(reply);
    int has = 0;
    return sd_bus_message_read(reply, "b", &has) >= 0 && has != 0;
}

Message newCall(sd_bus* bus, const char* destination, const char* path, const char* interface,
                const char* member) {
    sd_bus_message* message = nullptr;
    if (sd_bus_message_new_method_call(bus, &message, destination, path, interface, member) < 0)
        return nullptr;
    return Message(message);
}

// Sends the request and waits (briefly) for its answer, whatever it says:
// services check who asks, which they cannot once the caller has hung up.
void request(sd_bus* bus, sd_bus_message* message) {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    sd_bus_call(bus, message, 0, &error, &reply);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
}

constexpr const char* gnomeShell = "org.gnome.Shell";
constexpr const char* gnomeShellPath = "/org/gnome/Shell";
constexpr const char* kglobalaccel = "org.kde.kglobalaccel";
constexpr const char* kwin = "org.kde.KWin";
constexpr const char* login = "org.freedesktop.login1";

} // namespace

bool DBusDesktop::toggleGnomeOverview() {
    const Bus bus = openBus(buses_.session, false);
    if (!bus || !hasOwner(bus.get(), gnomeShell))
        return false;
    int active = 0;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    if (sd_bus_get_property_trivial(bus.get(), gnomeShell, gnomeShellPath, gnomeShell,
                                    "OverviewActive", &error, 'b', &active) < 0)
        active = 0; // unknown: open it
    sd_bus_error_free(&error);
    const Message message =
        newCall(bus.get(), gnomeShell, gnomeShellPath, "org.freedesktop.DBus.Properties", "Set");
    if (!message || sd_bus_message_append(message.get(), "ssv", gnomeShell, "OverviewActive", "b",
                                          active == 0) < 0)
        return false;
    request(bus.get(), message.get());
    return true;
}

bool DBusDesktop::invokeKWinShortcut(std::string_view shortcut) {
    const Bus bus = openBus(buses_.session, false);
    // The shortcut service may run for a KDE program on another desktop; the
    // shortcuts only act when KWin manages the windows.
    if (!bus || !hasOwner(bus.get(), kglobalaccel) || !hasOwner(bus.get(), kwin))
        return false;
    const Message message = newCall(bus.get(), kglobalaccel, "/component/kwin",
                                    "org.kde.kglobalaccel.Component", "invokeShortcut");
    const std::string name(shortcut);
    if (!message || sd_bus_message_append(message.get(), "s", name.c_str()) < 0)
        return false;
    request(bus.get(), message.get());
    return true;
}

bool DBusDesktop::lockSession() {
    const Bus bus = openBus(buses_.system, true);
    if (!bus || !hasOwner(bus.get(), login))
        return false;
    const Message message = newCall(bus.get(), login, "/org/freedesktop/login1/session/auto",
                                    "org.freedesktop.login1.Session", "Lock");
    if (!message)
        return false;
    request(bus.get(), message.get());
    return true;
}

} // namespace lumaret
