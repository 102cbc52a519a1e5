/*
 * Takes a per-user single-instance lock. The constructor opens or creates the lock file through
 * the private folder's descriptor and refuses anything that is not a plain file owned by this
 * user. It then tries an exclusive flock without waiting, which ends in one of three states. When
 * the state is unusable, problem_ holds a phrase for the log, built partly from describePathEntry.
 * The descriptor stays open for the object's life, because the flock lives on it.
 */
#include "Platform/Ipc/InstanceLock.h"
#include "Platform/Ipc/PrivateFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lumaret {

std::string describePathEntry(const std::string& path) {
    return describePathEntry(AT_FDCWD, path);
}

// AT_SYMLINK_NOFOLLOW makes a link show up as a link; faccessat then follows it only to tell
// whether its target exists.
std::string describePathEntry(int folder, const std::string& path) {
    struct stat info {};
    if (::fstatat(folder, path.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    std::string what;
    if (S_ISREG(info.st_mode))
        what = "a file";
    else if (S_ISDIR(info.st_mode))
        what = "a folder";
    else if (S_ISFIFO(info.st_mode))
        what = "a FIFO";
    else if (S_ISLNK(info.st_mode))
        what = ::faccessat(folder, path.c_str(), F_OK, 0) == 0 ? "a link" : "a dangling link";
    else if (S_ISSOCK(info.st_mode))
        what = "a socket";
    else
        what = "a device";
    // This is appended to whatever kind was found, giving for example "a folder of another user".
    if (info.st_uid != ::getuid())
        what += " of another user";
    return what;
}

InstanceLock::InstanceLock(const PrivateFolder& folder, const std::string& name) {
    // Never follows a link, never blocks on a FIFO, never opens a folder for writing.
    fd_ = ::openat(folder.fd(), name.c_str(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::getuid()) {
        // errno is saved first, because describePathEntry makes further system calls that may
        // overwrite it.
        const int error = errno;
        const std::string what = describePathEntry(folder.fd(), name);
        // An empty description means nothing is at the name, so the open's own error is reported;
        // otherwise the result reads like "is a link, not Lumaret's lock". Here fd_ may still be
        // open, and the destructor closes it.
        problem_ = what.empty() ? std::string("cannot be created: ") + std::strerror(error)
                                : "is " + what + ", not Lumaret's lock";
        return;
    }
    // LOCK_NB returns at once instead of waiting for the holder, and an interrupted call is
    // retried.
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
