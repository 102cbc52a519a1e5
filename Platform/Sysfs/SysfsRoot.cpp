/*
 * Returns LUMARET_SYSFS_ROOT as it stands when not empty, otherwise "/sys", without checking
 * either folder exists.
 */
#include "Platform/Sysfs/SysfsRoot.h"

#include <cstdlib>

namespace lumaret {

std::string sysfsRoot() {
    const char* root = std::getenv("LUMARET_SYSFS_ROOT");
    if (root != nullptr && *root != '\0')
        return root;
    return "/sys";
}

} // namespace lumaret
