#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>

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

// Reads the whole of a regular file of at most `limit` bytes. Nothing, with
// errno set, when it cannot be opened (EINVAL: not a regular file) or read, and
// EFBIG when it is larger than `limit`: a link to an endless device or a huge
// file costs at most `limit` bytes of memory.
inline std::optional<std::string> readRegular(const char* path, std::size_t limit) {
    const int fd = openRegular(path, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[16384];
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            break;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        if (text.size() > limit) {
            error = EFBIG;
            break;
        }
    }
    ::close(fd);
    if (error != 0) {
        errno = error;
        return std::nullopt;
    }
    return text;
}

} // namespace lumaret::files
