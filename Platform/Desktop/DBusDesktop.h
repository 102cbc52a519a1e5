#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

// The desktop services reached over D-Bus (through sd-bus): GNOME Shell's
// overview, KWin's global shortcuts and logind's session lock. Each call
// first asks the bus whether the service is there (false when not), then
// sends its request and waits at most callTimeoutMicroseconds for the answer,
// which it does not examine. Blocking, but bounded. An answer that is read
// (the overview's state) is checked for its type; another is logged once and
// counts as absent.
class DBusDesktop {
public:
    struct Buses {
        // Bus addresses; nothing means the user's session bus and the system bus.
        std::optional<std::string> session;
        std::optional<std::string> system;
    };

    explicit DBusDesktop(Buses buses = {}) : buses_(std::move(buses)) {}

    // GNOME Shell: opens the overview, or closes it when it is open.
    bool toggleGnomeOverview();
    // KWin: runs one of its global shortcuts ("Overview", "ExposeClass", "Show Desktop").
    bool invokeKWinShortcut(std::string_view shortcut);
    // logind: locks the caller's session.
    bool lockSession();

    // Longest wait for an answer of the bus.
    static constexpr unsigned long long callTimeoutMicroseconds = 500'000;

private:
    Buses buses_;
    bool overviewAnswerLogged_ = false;
};

} // namespace lumaret
