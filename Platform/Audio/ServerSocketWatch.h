#pragma once

#include <string>

namespace lumaret {

// Watches for a sound server's Unix socket to appear, without waking up for
// anything else: inotify on the socket's folder, and on that folder's parent
// while the folder itself is missing (a server creates both when it starts).
// Its descriptor is meant for a loop's I/O watch.
class ServerSocketWatch {
public:
    explicit ServerSocketWatch(std::string socketPath);
    ~ServerSocketWatch();
    ServerSocketWatch(const ServerSocketWatch&) = delete;
    ServerSocketWatch& operator=(const ServerSocketWatch&) = delete;

    // Readable when something changed in the folders watched; -1 when
    // nothing can be watched (no path, no inotify).
    int fd() const { return fd_; }
    const std::string& socketPath() const { return socketPath_; }
    // Takes the pending changes; true when a socket is at the path now.
    bool takeChanges();
    // Whether a socket is at the path.
    bool socketExists() const;

    // Where the session's server listens by default: $PULSE_RUNTIME_PATH/native,
    // else $XDG_RUNTIME_DIR/pulse/native; empty when neither is set.
    static std::string sessionSocketPath();

private:
    void watchFolders();

    std::string socketPath_;
    std::string folder_;
    int fd_ = -1;
};

} // namespace lumaret
