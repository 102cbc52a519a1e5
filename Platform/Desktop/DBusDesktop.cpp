#include "Platform/Desktop/DBusDesktop.h"

#include "Platform/Desktop/SdBus.h"

#include "Kit/Log.h"

namespace lumaret {

namespace {

using sdbus::hasOwner;
using sdbus::Message;
using sdbus::newCall;

// A fresh connection per request: a corner tap is rare, and a connection kept
// open would have to notice the bus going away.
sdbus::Bus openBus(const std::optional<std::string>& address, bool system) {
    return sdbus::open(address, system, DBusDesktop::callTimeoutMicroseconds);
}

// Sends the request and waits (briefly) for its answer, whatever it says:
// services check who asks, which they cannot once the caller has hung up.
void request(sd_bus* bus, sd_bus_message* message) {
    sdbus::call(bus, message);
}

constexpr const char* gnomeShell = "org.gnome.Shell";
constexpr const char* gnomeShellPath = "/org/gnome/Shell";
constexpr const char* kglobalaccel = "org.kde.kglobalaccel";
constexpr const char* kwin = "org.kde.KWin";
constexpr const char* login = "org.freedesktop.login1";

} // namespace

bool DBusDesktop::toggleGnomeOverview() {
    const sdbus::Bus bus = openBus(buses_.session, false);
    if (!bus || !hasOwner(bus.get(), gnomeShell))
        return false;
    int active = 0; // unknown: open it
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const int rc =
        sd_bus_call_method(bus.get(), gnomeShell, gnomeShellPath, "org.freedesktop.DBus.Properties",
                           "Get", &error, &reply, "ss", gnomeShell, "OverviewActive");
    sd_bus_error_free(&error);
    if (rc >= 0) {
        const Message owned(reply);
        // sd-bus checks the answer's type at every level as it reads.
        if (sd_bus_message_read(reply, "v", "b", &active) < 0) {
            active = 0;
            if (!overviewAnswerLogged_)
                Log::app().error("the desktop's overview state came as another type than a "
                                 "Bool; it counts as closed");
            overviewAnswerLogged_ = true;
        }
    }
    const Message message =
        newCall(bus.get(), gnomeShell, gnomeShellPath, "org.freedesktop.DBus.Properties", "Set");
    if (!message || sd_bus_message_append(message.get(), "ssv", gnomeShell, "OverviewActive", "b",
                                          active == 0) < 0)
        return false;
    request(bus.get(), message.get());
    return true;
}

bool DBusDesktop::invokeKWinShortcut(std::string_view shortcut) {
    const sdbus::Bus bus = openBus(buses_.session, false);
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
    const sdbus::Bus bus = openBus(buses_.system, true);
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
