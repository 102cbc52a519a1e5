#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lumaret {

// Tells when the input permission may have changed: the access of /dev/uinput
// or of a touchpad's event node (a udev rule applied, a seat handed over), or
// such a node arriving. Nothing is polled: the Linux watch sleeps in the
// kernel until something in the device folder changes. The callback runs on
// the main queue; it should look again at what it needs. Main thread only.
class PermissionWatch {
public:
    using Callback = std::function<void()>;
    using Factory = std::function<std::unique_ptr<PermissionWatch>(const std::string& folder,
                                                                   Callback onChange)>;

    virtual ~PermissionWatch() = default;

    // A watch on `folder` (the device folder: its uinput node and its input/
    // event nodes) from the installed factory: by default inotify; nullptr
    // when it cannot be set up.
    static std::unique_ptr<PermissionWatch> create(const std::string& folder, Callback onChange);
    // Tests install a FakePermissionWatch factory; nullptr restores inotify.
    static void setFactory(Factory factory);
};

} // namespace lumaret
