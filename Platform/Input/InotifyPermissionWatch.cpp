#include "Platform/Input/InotifyPermissionWatch.h"

#include "Platform/Dispatch/ReadableWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string_view>

namespace lumaret {

namespace {

constexpr std::uint32_t nodeEvents = IN_ATTRIB | IN_CREATE | IN_MOVED_TO;

bool isUinput(std::string_view name) {
    return name == "uinput";
}

bool isEventNode(std::string_view name) {
    return name.starts_with("event");
}

} // namespace

std::unique_ptr<InotifyPermissionWatch> InotifyPermissionWatch::create(const std::string& folder,
                                                                       Callback onChange) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<InotifyPermissionWatch> watch(
        new InotifyPermissionWatch(fd, folder, std::move(onChange)));
    watch->folderWatch_ = ::inotify_add_watch(fd, folder.c_str(), nodeEvents | IN_ONLYDIR);
    if (watch->folderWatch_ < 0)
        return nullptr;
    watch->watchInputFolder();
    InotifyPermissionWatch* self = watch.get();
    watch->readable_ = ReadableWatch::create(fd, [self] { self->drain(); });
    if (!watch->readable_)
        return nullptr;
    return watch;
}

InotifyPermissionWatch::InotifyPermissionWatch(int fd, std::string folder, Callback onChange)
    : fd_(fd), folder_(std::move(folder)), onChange_(std::move(onChange)) {}

InotifyPermissionWatch::~InotifyPermissionWatch() {
    readable_.reset();
    ::close(fd_);
}

void InotifyPermissionWatch::watchInputFolder() {
    if (inputWatch_ >= 0)
        return;
    inputWatch_ = ::inotify_add_watch(fd_, (folder_ + "/input").c_str(), nodeEvents | IN_ONLYDIR);
}

void InotifyPermissionWatch::drain() {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    bool relevant = false;
    for (;;) {
        const ssize_t length = ::read(fd_, buffer.data(), buffer.size());
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + offset, sizeof event);
            const std::string_view name =
                event.len > 0 ? std::string_view(buffer.data() + offset + sizeof event) : "";
            if (event.wd == folderWatch_ && name == "input" && (event.mask & IN_ISDIR)) {
                watchInputFolder();
                relevant = true;
            } else if (event.wd == folderWatch_ && isUinput(name)) {
                relevant = true;
            } else if (event.wd == inputWatch_ && isEventNode(name)) {
                relevant = true;
            }
            offset += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    if (relevant && onChange_)
        onChange_();
}

} // namespace lumaret
