#pragma once

#include "Platform/Input/PermissionWatch.h"

#include <memory>
#include <string>
#include <string_view>

struct inotify_event;

namespace lumaret {

class ReadableWatch;

// The Linux permission watch: inotify on the device folder (for its uinput
// node) and on its input/ folder (for event nodes), for changes of access,
// ownership and ACL (IN_ATTRIB) and for nodes arriving and going. An input/
// folder made again is watched again; a queue that overflowed counts as a
// change of everything. Other names in the folders are read and ignored.
class InotifyPermissionWatch final : public PermissionWatch {
public:
    // nullptr when inotify cannot watch `folder`.
    static std::unique_ptr<InotifyPermissionWatch> create(const std::string& folder,
                                                          Callback onChange);
    ~InotifyPermissionWatch() override;
    InotifyPermissionWatch(const InotifyPermissionWatch&) = delete;
    InotifyPermissionWatch& operator=(const InotifyPermissionWatch&) = delete;

private:
    InotifyPermissionWatch(int fd, std::string folder, Callback onChange);
    void watchInputFolder();
    void forgetInputFolder();
    // Whether one event may have changed what can be opened.
    bool handle(const inotify_event& event, std::string_view name);
    void drain();

    int fd_;
    std::string folder_;
    Callback onChange_;
    int folderWatch_ = -1;
    int inputWatch_ = -1;
    std::unique_ptr<ReadableWatch> readable_;
};

} // namespace lumaret
