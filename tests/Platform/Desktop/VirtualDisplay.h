/*
 * Starts a private Xvfb server for X11 tests and learns the display it picked from the number the
 * server writes to a pipe, so no fixed display number can clash with another server. If spawning
 * fails or no number arrives within 20 s, name() stays empty and isRunning() is false. The
 * destructor terminates and reaps the server whenever it was spawned.
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

namespace lumaret::testing {

// A virtual X server (Xvfb) of the test's own, on a display it picks itself,
// stopped at the end.
class VirtualDisplay {
public:
    static constexpr const char* server = "/usr/bin/Xvfb";

    static bool available() { return ::access(server, X_OK) == 0; }

    VirtualDisplay() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The pipe's write end becomes the child's stdout, the descriptor that -displayfd 1
        // reports on. dup2 clears close-on-exec on that copy, while both original pipe ends stay
        // closed in the child.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(server),
                        const_cast<char*>("-displayfd"),
                        const_cast<char*>("1"),
                        const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"),
                        const_cast<char*>("-screen"),
                        const_cast<char*>("0"),
                        const_cast<char*>("320x240x24"),
                        nullptr};
        if (posix_spawn(&pid_, server, &actions, nullptr, argv, environ) != 0)
            pid_ = 0;
        // Closing the parent's write end after spawning means a dying server gives EOF on the read
        // end instead of a wait until the deadline.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd pfd{fds[0], POLLIN, 0};
            if (::poll(&pfd, 1, 200) <= 0)
                continue;
            char c = 0;
            // Bytes are read one at a time up to the newline. EOF or an error also ends the loop,
            // keeping whatever digits arrived.
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty())
            name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool isRunning() const { return !name_.empty(); }
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

} // namespace lumaret::testing
