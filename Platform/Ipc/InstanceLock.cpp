#include "Platform/Ipc/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumaret {

std::string describePathEntry(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    std::string what;
    if (S_ISREG(info.st_mode))
        what = "a file";
    else if (S_ISDIR(info.st_mode))
        what = "a folder";
    else if (S_ISFIFO(info.st_mode))
        what = "a FIFO";
    else if (S_ISLNK(info.st_mode))
        what = ::access(path.c_str(), F_OK) == 0 ? "a link" : "a dangling link";
    else if (S_ISSOCK(info.st_mode))
        what = "a socket";
    else
        what = "a device";
    if (info.st_uid != ::getuid())
        what += " of another user";
    return what;
}

InstanceLock::InstanceLock(const std::string& path) {
    // Never follows a link, never blocks on a FIFO, never opens a folder for writing.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::getuid()) {
        const std::string what = describePathEntry(path);
        problem_ = what.empty() ? std::string("cannot be created: ") + std::strerror(errno)
                                : "is " + what + ", not Lumaret's lock";
        return;
    }
    int rc;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        state_ = State::held;
    } else if (errno == EWOULDBLOCK) {
        state_ = State::heldElsewhere;
    } else {
        problem_ = std::string("cannot be locked: ") + std::strerror(errno);
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace lumaret
