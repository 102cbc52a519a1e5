#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

namespace lumaret {

// The folder of device nodes: /dev, or LUMARET_DEVICE_ROOT, a scratch folder
// standing in for it (tests make nodes readable or writable there to play the
// arrival of a permission). Header-only: the multitouch library uses it too.
inline std::string deviceRoot() {
    const char* root = secure_getenv("LUMARET_DEVICE_ROOT");
    return root != nullptr && *root == '/' ? std::string(root) : std::string("/dev");
}

// Whether the device folder is a stand-in rather than /dev.
inline bool deviceRootReplaced() {
    return deviceRoot() != "/dev";
}

// `relative` (such as "uinput" or "input/event3") in the device folder.
inline std::string devicePath(std::string_view relative) {
    return deviceRoot() + "/" + std::string(relative);
}

} // namespace lumaret
