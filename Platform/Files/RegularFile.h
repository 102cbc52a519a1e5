#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lumaret::files {

// Opens a file that must be a regular one, so that nothing put in its place (a
// FIFO, a device node) can block the caller: the open itself never waits
// (O_NONBLOCK, dropped again once the file is known to be regular), and
// anything that is not a regular file is closed again. Always close-on-exec and
// never a controlling terminal. Returns the descriptor, or -1 with errno set;
// EINVAL means the path names something other than a regular file.
inline int openRegularAt(int folder, const char* name, int flags, mode_t mode = 0) {
    const int fd = ::openat(folder, name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
        return -1;
    struct stat info {};
    const int error = ::fstat(fd, &info) != 0 ? errno : !S_ISREG(info.st_mode) ? EINVAL : 0;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    if ((flags & O_NONBLOCK) == 0) {
        const int status = ::fcntl(fd, F_GETFL);
        if (status >= 0)
            ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    }
    return fd;
}

inline int openRegular(const char* path, int flags, mode_t mode = 0) {
    return openRegularAt(AT_FDCWD, path, flags, mode);
}

} // namespace lumaret::files
