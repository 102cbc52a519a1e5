#pragma once

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace lumaret {

// The shortcuts tool's own exit statuses for a run it refused, apart from
// those a shortcut itself may end with (as env(1) keeps 125 to 127).
namespace shortcutsToolStatus {
// Not a shortcut's name, no such file, or one that is not an executable file
// of the user's that only they can change.
inline constexpr int refused = 125;
// The file was found and checked, but the system would not start it.
inline constexpr int notStarted = 126;
inline constexpr int interpreterMissing = 127;
} // namespace shortcutsToolStatus

// The folder of the user's shortcuts: $XDG_DATA_HOME/lumaret/shortcuts, with
// ~/.local/share when XDG_DATA_HOME is unset or not absolute, and the account's
// home when HOME is unset or not absolute; nothing without a home. The
// application and the shortcuts tool must agree on it, and the tool links no
// library, so this stays in the header.
inline std::optional<std::string> shortcutsFolderPath() {
    std::string base;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') {
        base = dataHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            const passwd* entry = ::getpwuid(::getuid());
            home = entry != nullptr ? entry->pw_dir : nullptr;
        }
        if (home == nullptr || home[0] != '/')
            return std::nullopt;
        base = std::string(home) + "/.local/share";
    }
    return base + "/lumaret/shortcuts";
}

} // namespace lumaret
