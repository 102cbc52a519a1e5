#include "Platform/Input/InotifyPermissionWatch.h"

#include "Platform/Dispatch/ReadableWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string_view>

namespace lumaret {

namespace {

// Access changing, nodes arriving, and nodes going (a module unloaded, a
// device unplugged): each may change what can be opened.
constexpr std::uint32_t nodeEvents =
    IN_ATTRIB | IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM;
constexpr std::uint32_t arrived = IN_CREATE | IN_MOVED_TO;
constexpr std::uint32_t departed = IN_DELETE | IN_MOVED_FROM;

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
    // The same folder gives the same watch back; a new one (made again after
    // a removal) gets a watch of its own.
    inputWatch_ = ::inotify_add_watch(fd_, (folder_ + "/input").c_str(), nodeEvents | IN_ONLYDIR);
}

void InotifyPermissionWatch::forgetInputFolder() {
    if (inputWatch_ >= 0)
        ::inotify_rm_watch(fd_, inputWatch_);
    inputWatch_ = -1;
}

bool InotifyPermissionWatch::handle(const inotify_event& event, std::string_view name) {
    if (event.mask & IN_Q_OVERFLOW) {
        // Events were lost, perhaps the one that mattered: look at
        // everything again, and at the input folder as it is now.
        watchInputFolder();
        return true;
    }
    if (event.wd == inputWatch_ && (event.mask & (IN_IGNORED | IN_DELETE_SELF))) {
        inputWatch_ = -1;
        return true;
    }
    if (event.wd == folderWatch_ && name == "input" && (event.mask & IN_ISDIR)) {
        if (event.mask & departed)
            forgetInputFolder();
        if (event.mask & arrived)
            watchInputFolder();
        return true;
    }
    if (event.wd == folderWatch_)
        return isUinput(name);
    return event.wd == inputWatch_ && isEventNode(name);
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
            relevant = handle(event, name) || relevant;
            offset += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    if (relevant && onChange_)
        onChange_();
}

} // namespace lumaret
