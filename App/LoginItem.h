#pragma once

#include "Kit/Log.h"
#include "Kit/Published.h"

#include <optional>
#include <string>

namespace lumaret {

// The application's entry among the programs started at login: an XDG
// autostart file, $XDG_CONFIG_HOME/autostart/lumaret.desktop. Main thread only.
class LoginItem {
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    static constexpr const char* setUpKey = "loginItemSetUp";
    // The desktop's icon of the application, installed with it.
    static constexpr const char* iconName = "lumaret";

    // Reads the status at once.
    LoginItem();

    bool isOn() const { return isOn_.value(); }
    bool needsApproval() const { return needsApproval_.value(); }
    Subscription subscribeIsOn(std::function<void(const bool&)> slot) {
        return isOn_.subscribe(std::move(slot));
    }

    void refresh();
    // Registers (true) or unregisters (false); failures are logged, then the
    // status is read again.
    void set(bool on);
    // Once per installation: registers a program that runs from the installed
    // program folder and is not yet a login item.
    static void firstLaunch();

    // The autostart entry and what writes it.
    static std::string autostartPath();
    static Status status();
    // Nothing on success, else why it failed.
    static std::optional<std::string> registerItem();
    static std::optional<std::string> unregisterItem();

    // The program this process runs, and whether it lives in the installed
    // program folder (so a build tree never registers itself).
    static std::string programPath();
    static bool inApplications();
    // Test hooks: a program path and an installed folder to use instead.
    static void setPathsForTesting(std::optional<std::string> program,
                                   std::optional<std::string> installDir);

    // The Exec value of a desktop entry that starts `program` with no arguments.
    static std::string execLine(const std::string& program);

private:
    Published<bool> isOn_{false};
    Published<bool> needsApproval_{false};
};

} // namespace lumaret
