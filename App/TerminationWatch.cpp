#include "App/TerminationWatch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

namespace lumaret {

namespace {

// Plain descriptors, never destroyed: the handler and the watching thread use
// them until the very end.
int quitPipe[2] = {-1, -1};
int watchPipe[2] = {-1, -1};

void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // Only write() is safe here; the main loop and the watching thread do the rest.
    [[maybe_unused]] auto quit = ::write(quitPipe[1], &byte, 1);
    [[maybe_unused]] auto watch = ::write(watchPipe[1], &byte, 1);
    errno = saved;
}

void watch(double graceSeconds) {
    char byte = 0;
    for (;;) {
        const ssize_t got = ::read(watchPipe[0], &byte, 1);
        if (got == 1)
            break;
        if (got < 0 && errno == EINTR)
            continue;
        return; // the pipe is gone: nothing to watch
    }
    // The main loop was asked to quit; it has until the deadline.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(graceSeconds));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        // Further signals change nothing; the deadline stands.
        pollfd next{watchPipe[0], POLLIN, 0};
        if (::poll(&next, 1, static_cast<int>(left)) > 0) {
            while (::read(watchPipe[0], &byte, 1) > 0) {
            }
        }
    }
    static constexpr char note[] = "lumaret: still busy after a request to quit; exiting\n";
    [[maybe_unused]] auto written = ::write(STDERR_FILENO, note, sizeof note - 1);
    ::_exit(0);
}

} // namespace

bool TerminationWatch::install(double graceSeconds) {
    if (quitPipe[0] >= 0)
        return true;
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    if (::pipe2(watchPipe, O_CLOEXEC) != 0) {
        ::close(quitPipe[0]);
        ::close(quitPipe[1]);
        quitPipe[0] = quitPipe[1] = -1;
        return false;
    }
    // The handler never waits on a full pipe.
    ::fcntl(watchPipe[1], F_SETFL, ::fcntl(watchPipe[1], F_GETFL) | O_NONBLOCK);
    try {
        std::thread(watch, graceSeconds).detach();
    } catch (const std::system_error&) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGINT, &action, nullptr) == 0;
}

int TerminationWatch::quitRequests() {
    return quitPipe[0];
}

} // namespace lumaret
