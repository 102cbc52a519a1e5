#include "App/TerminationWatch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace lumaret {
namespace {

// Runs `body` in a child process (this test program is single-threaded when it
// forks) once the watch is installed there, sends it SIGTERM, and returns how
// it ended; nothing when it was still running ten seconds later (then it is
// killed).
std::optional<int> terminate(double grace, const std::function<void()>& body) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!TerminationWatch::install(grace))
            ::_exit(20);
        const char byte = 1;
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(21);
        body();
        ::_exit(22);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (started)
        ::kill(pid, SIGTERM);
    const int exited = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    pollfd watch{exited, POLLIN, 0};
    const bool gone = exited >= 0 && ::poll(&watch, 1, 10000) == 1;
    if (exited >= 0)
        ::close(exited);
    if (!gone)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!gone || !WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

TEST(TerminationWatch, EndsTheProcessWithSuccessWhenTheMainThreadNeverGetsToQuit) {
    // A main thread stuck for good, as on a read that never returns.
    const auto status = terminate(0.2, [] {
        for (;;)
            ::pause();
    });
    EXPECT_EQ(status, 0);
}

TEST(TerminationWatch, AMainLoopThatQuitsItselfIsLeftToDoSo) {
    const auto status = terminate(30.0, [] {
        pollfd request{TerminationWatch::quitRequests(), POLLIN, 0};
        while (::poll(&request, 1, -1) != 1) {
        }
        ::_exit(3); // its own cleanup, its own status
    });
    EXPECT_EQ(status, 3);
}

} // namespace
} // namespace lumaret
