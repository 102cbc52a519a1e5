#include "Platform/Input/EventPoster.h"

#include "Platform/EventLog/EventLog.h"
#include "Platform/Input/DeviceRoot.h"
#include "Platform/Input/UinputEventPoster.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace lumaret {

namespace {

std::mutex posterMutex;

std::shared_ptr<EventPoster>& installedPoster() {
    static std::shared_ptr<EventPoster> poster;
    return poster;
}

} // namespace

EventPoster& EventPoster::shared() {
    std::lock_guard lock(posterMutex);
    auto& poster = installedPoster();
    if (!poster) {
        std::shared_ptr<EventPoster> uinput = UinputEventPoster::create();
        poster = uinput ? uinput : std::make_shared<NullEventPoster>();
    }
    return *poster;
}

void EventPoster::install(std::shared_ptr<EventPoster> poster) {
    std::lock_guard lock(posterMutex);
    installedPoster() = std::move(poster);
}

bool EventPoster::canPostEvents() {
    return access() == UinputAccess::writable;
}

UinputAccess EventPoster::access() {
    // A stand-in device folder decides even beside the effect log: tests play
    // the permission arriving there.
    if (EventLog::shared() != nullptr && !deviceRootReplaced())
        return UinputAccess::writable;
    const int fd =
        ::open(UinputEventPoster::devicePath().c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return uinputAccessAfter(errno);
    ::close(fd);
    return UinputAccess::writable;
}

} // namespace lumaret
