#pragma once

#include <string>

namespace lumaret {

// An application's icon as the desktop names it: a name in the icon theme,
// or an absolute file path. The interface turns it into pixels.
struct AppIcon {
    std::string name;

    bool operator==(const AppIcon&) const = default;
};

} // namespace lumaret
