/*
 * Wraps one AF_UNIX stream socket descriptor, which moves with the object and is closed with it,
 * while release hands it out unclosed. listen binds a non-blocking server socket at a path with
 * mode 0600; accept takes its connections, which are also non-blocking. connect makes a blocking
 * client whose timeouts bound connecting, sending and receiving. sendAll, receiveLine and receive
 * move bytes over either kind. The factories return nullopt on failure.
 */
#include "Platform/Ipc/UnixSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lumaret {

namespace {

// The address of `path`; nothing when it does not fit.
std::optional<sockaddr_un> addressOf(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Rejects an empty path, a path leaving no room for the terminating NUL in sun_path (the
    // zeroed address supplies that NUL), and an embedded NUL that would cut the name short. All
    // three report ENAMETOOLONG.
    if (path.empty() || path.size() >= sizeof address.sun_path || path.find('\0') != path.npos) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

bool setTimeout(int fd, int option, std::chrono::milliseconds timeout) {
    timeval value{};
    // Milliseconds are split into seconds and microseconds, so 1500 ms becomes 1 s and 500000 µs.
    value.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    value.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    // A zero time would mean no limit at all.
    if (value.tv_sec == 0 && value.tv_usec == 0)
        value.tv_usec = 1;
    return ::setsockopt(fd, SOL_SOCKET, option, &value, sizeof value) == 0;
}

} // namespace

UnixSocket& UnixSocket::operator=(UnixSocket&& other) noexcept {
    if (this != &other) {
        // The current descriptor is closed before the other's is taken; the other is left at -1,
        // so its destructor does nothing.
        close();
        fd_ = other.release();
    }
    return *this;
}

int UnixSocket::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void UnixSocket::close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

std::optional<UnixSocket> UnixSocket::listen(const std::string& path, int backlog) {
    const auto address = addressOf(path);
    if (!address)
        return std::nullopt;
    // Non-blocking, so accept returns at once when no connection is pending.
    UnixSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket.isOpen())
        return std::nullopt;
    // The file takes the socket's mode (less the umask) when it is bound, so
    // it is never open to others, not even for a moment.
    ::fchmod(socket.fd(), S_IRUSR | S_IWUSR);
    if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return std::nullopt;
    // chmod by name sets exactly 0600 whatever the umask left. On failure the bound file is
    // removed so no dead socket file stays behind, and errno is restored after unlink.
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(socket.fd(), backlog) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        errno = error;
        return std::nullopt;
    }
    return socket;
}

std::optional<UnixSocket> UnixSocket::connect(const std::string& path,
                                              std::chrono::milliseconds timeout) {
    const auto address = addressOf(path);
    if (!address)
        return std::nullopt;
    // Blocking, unlike the listener, so the timeouts set below are what limit each call.
    UnixSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.isOpen())
        return std::nullopt;
    // A full backlog makes connect wait, as long as the send timeout allows.
    if (!setTimeout(socket.fd(), SO_SNDTIMEO, timeout) ||
        !setTimeout(socket.fd(), SO_RCVTIMEO, timeout))
        return std::nullopt;
    int rc;
    do {
        rc = ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return std::nullopt;
    return socket;
}

bool UnixSocket::removeSocketFile(const std::string& path) {
    struct stat info {};
    // lstat never follows a link, so a link at the path is neither followed nor removed; only a
    // socket owned by this user is unlinked.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode) || info.st_uid != ::getuid())
        return false;
    return ::unlink(path.c_str()) == 0;
}

std::optional<UnixSocket> UnixSocket::accept() const {
    for (;;) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0)
            return UnixSocket(fd);
        // A peer that gave up while waiting is no reason to stop looking.
        if (errno != EINTR && errno != ECONNABORTED)
            return std::nullopt;
    }
}

bool UnixSocket::peerIsSameUser() const {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // A closed socket, or one whose credentials cannot be read, counts as another user.
    if (fd_ < 0 || ::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

bool UnixSocket::sendAll(std::string_view bytes) const {
    while (!bytes.empty()) {
        // Never SIGPIPE: a peer that left is an error like any other.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A short send leaves the rest for the next round: sending 30 bytes of which 10 go leaves
        // 20.
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool UnixSocket::finishSending() const {
    return ::shutdown(fd_, SHUT_WR) == 0;
}

std::optional<std::string>
UnixSocket::receiveLine(std::size_t maximum, std::chrono::steady_clock::time_point deadline) const {
    std::string line;
    for (;;) {
        // Rounding up means that 0.3 ms still left polls for 1 ms instead of giving up early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd ready{fd_, POLLIN, 0};
        const int rc =
            ::poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
        if (rc < 0 && errno != EINTR)
            return std::nullopt;
        // A timeout or an interrupted poll goes back to the deadline check.
        if (rc <= 0)
            continue;
        char buffer[64];
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0)
            return std::nullopt;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return std::nullopt;
        }
        line.append(buffer, static_cast<std::size_t>(n));
        // The newline counts only within `maximum` bytes. With maximum 4, "abcd\n" gives "abcd",
        // while "abcde\n" finds the newline at 5 and then fails the size check.
        if (const std::size_t end = line.find('\n'); end != std::string::npos && end <= maximum) {
            // Only the text before the first newline is returned; anything read after it in the
            // same buffer is discarded.
            line.resize(end);
            return line;
        }
        if (line.size() > maximum)
            return std::nullopt;
    }
}

UnixSocket::Received UnixSocket::receive(char* buffer, std::size_t size, std::size_t& count) const {
    count = 0;
    for (;;) {
        // Flags 0 mean that waiting depends on the socket: a non-blocking one reports nothingYet
        // instead of waiting.
        const ssize_t n = ::recv(fd_, buffer, size, 0);
        if (n > 0) {
            count = static_cast<std::size_t>(n);
            return Received::bytes;
        }
        if (n == 0)
            return Received::end;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Received::nothingYet : Received::failed;
    }
}

} // namespace lumaret
