#pragma once

#include <string>

namespace lumaret {

// Where the sysfs readers look: LUMARET_SYSFS_ROOT when set and not empty (tests
// build fake trees there), else "/sys". Read on every call.
std::string sysfsRoot();

} // namespace lumaret
