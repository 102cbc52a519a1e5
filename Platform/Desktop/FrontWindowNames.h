#pragma once

#include "Platform/Desktop/DesktopEntries.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

// The names a compositor reports of the window in front (its application id
// or desktop file name, and its window class), checked and turned into the
// .desktop entry id the X11 adapter reports for the same application.
struct FrontWindowNames {
    // Longer names come from no real application: a desktop file name is a
    // file name, and window classes are short words.
    static constexpr std::size_t maximumLength = 255;

    std::string applicationID;
    std::string windowClass;

    // Both names within maximumLength and free of control characters and of
    // marks that reorder text.
    bool isAcceptable() const;
    // A window of Lumaret itself, which never counts as the application in front.
    bool isOwnWindow() const;
    // The entry id: from the application id (a trailing ".desktop" dropped),
    // else from the window class; nothing when both are empty.
    std::optional<std::string> entryID(const DesktopEntries& entries) const;

    // Lumaret's own desktop entry id, which is also its windows' application id.
    static constexpr std::string_view ownApplicationID = "lumaret";
};

} // namespace lumaret
