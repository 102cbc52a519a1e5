#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

// A local stream socket (AF_UNIX, close-on-exec) bound to or reached through a
// path in the file system; the descriptor is closed with the object.
class UnixSocket {
public:
    UnixSocket() = default;
    explicit UnixSocket(int fd) : fd_(fd) {}
    ~UnixSocket() { close(); }
    UnixSocket(UnixSocket&& other) noexcept : fd_(other.release()) {}
    UnixSocket& operator=(UnixSocket&& other) noexcept;
    UnixSocket(const UnixSocket&) = delete;
    UnixSocket& operator=(const UnixSocket&) = delete;

    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    int release();
    void close();

    // A listening socket at `path`, non-blocking, whose file only this user may
    // open (0600). Nothing when it cannot be bound; errno is EADDRINUSE when
    // something is already at `path`.
    static std::optional<UnixSocket> listen(const std::string& path, int backlog);
    // A blocking connection to `path`; connecting, sending and receiving each
    // give up after `timeout`. Nothing when nobody listens there.
    static std::optional<UnixSocket> connect(const std::string& path,
                                             std::chrono::milliseconds timeout);
    // Removes this user's socket at `path`; anything else stays.
    static bool removeSocketFile(const std::string& path);

    // The next pending connection of a listening socket, non-blocking; nothing
    // when none is waiting.
    std::optional<UnixSocket> accept() const;
    // Whether the process at the other end runs as this user (asked of the
    // kernel, which recorded it when the connection was made).
    bool peerIsSameUser() const;
    // Writes all of `bytes`; false when the peer went or the timeout passed.
    bool sendAll(std::string_view bytes) const;
    // Ends what this side sends: the peer reads the stream's end, and this
    // side can still read its answer.
    bool finishSending() const;
    // The peer's next line, without its newline, waited for until `deadline`
    // at most; nothing when the peer ends the stream or fails first, the
    // deadline passes, or `maximum` bytes come without a newline.
    std::optional<std::string> receiveLine(std::size_t maximum,
                                           std::chrono::steady_clock::time_point deadline) const;

    enum class Received { bytes, end, nothingYet, failed };
    // Reads what is there, at most `size` bytes, without waiting on a
    // non-blocking socket; `count` is how many came.
    Received receive(char* buffer, std::size_t size, std::size_t& count) const;

private:
    int fd_ = -1;
};

} // namespace lumaret
