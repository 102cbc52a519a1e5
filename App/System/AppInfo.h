#pragma once

#include "Platform/Desktop/AppIcon.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

// Where an installed application lives and what its icon is, by identifier,
// with small caches. Main thread only.
struct AppInfo {
    // The file of the application; nothing when none is installed. A lookup,
    // found or not, is reused for 30 s.
    static std::optional<std::string> url(std::string_view bundleID);
    // The application's icon, or the generic application icon when it is not
    // installed. Icons are kept for the life of the process, by file.
    static AppIcon icon(std::string_view bundleID);

    // How long a lookup of `url` is reused.
    static constexpr double urlLifetime = 30.0;

    // Forgets both caches, so that a test starts from nothing.
    static void resetForTesting();
};

} // namespace lumaret
