/*
 * Runs child programs through posix_spawn with an argument vector and the parent's environment.
 * SpawnSetup gathers the descriptor redirections and the process-group attribute, and any step
 * that fails makes the spawn fail. output reads the child's pipe with readUntil and waits with
 * awaitExit, both against one shared deadline; it kills the group when either runs out, then reaps
 * with waitForExit. status waits without a bound, and launch hands reaping to a detached thread.
 */
#include "Platform/Process/SpawnProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

// Passed to posix_spawn so the child gets this process's environment.
extern char** environ;

namespace lumaret {

namespace {

using Clock = std::chrono::steady_clock;

// posix_spawn's attributes and file actions, released on every path.
class SpawnSetup {
public:
    SpawnSetup() {
        ready_ = posix_spawn_file_actions_init(&actions_) == 0;
        attributesReady_ = posix_spawnattr_init(&attributes_) == 0;
    }
    ~SpawnSetup() {
        if (ready_)
            posix_spawn_file_actions_destroy(&actions_);
        if (attributesReady_)
            posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // A failed init or file action makes spawn refuse, so a child never starts with only part of
    // its redirections.
    bool ok() const { return ready_ && attributesReady_ && ok_; }
    void check(int rc) { ok_ = ok_ && rc == 0; }

    // Standard input is opened read-only, the output descriptors write-only.
    void nullTo(int fd) {
        check(posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null",
                                               fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0));
    }
    void dupTo(int from, int to) { check(posix_spawn_file_actions_adddup2(&actions_, from, to)); }
    // Whatever a library opened without close-on-exec still stays with us.
    void closeTheRest() { check(posix_spawn_file_actions_addclosefrom_np(&actions_, 3)); }
    // Its own process group, so a timeout can kill whatever it started too.
    void ownProcessGroup() {
        // Group 0 makes the child's group id equal its own pid, which the kill of -pid in output
        // relies on.
        check(posix_spawnattr_setpgroup(&attributes_, 0));
        check(posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP));
    }

    std::optional<pid_t> spawn(const std::string& executable,
                               const std::vector<std::string>& arguments) {
        if (!ok())
            return std::nullopt;
        // argv[0] is the executable path itself; storage keeps the strings alive while argv points
        // into them, until the spawn.
        std::vector<std::string> storage;
        storage.reserve(arguments.size() + 1);
        storage.push_back(executable);
        storage.insert(storage.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& argument : storage)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, executable.c_str(), &actions_, &attributes_, argv.data(), environ) !=
            0)
            return std::nullopt;
        return pid;
    }

private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool ready_ = false;
    bool attributesReady_ = false;
    bool ok_ = true;
};

// Gives the exit code for a normal exit and 128 plus the signal for a kill (SIGKILL, 9, gives
// 137). Gives -1 when waitpid fails for a reason other than an interrupt, or when the status is
// neither.
int waitForExit(pid_t pid) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return -1;
}

// Waits until `pid` exits or `deadline` passes; false when the deadline came first.
bool awaitExit(pid_t pid, Clock::time_point deadline) {
    // Through syscall(): this C library's header forgets its C linkage.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return true; // an old kernel: fall back to an unbounded wait
    bool exited = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd pfd{pidfd, POLLIN, 0};
        // Polls in slices of at most a second and rechecks the deadline between them: with 2500 ms
        // left it waits 1000, 1000, then 500. A pidfd turns readable when the process exits; the
        // child is not reaped here.
        const int ready =
            ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            exited = true;
            break;
        }
    }
    ::close(pidfd);
    return exited;
}

// Reads `fd` to its end or until `deadline`; false when the deadline came first.
bool readUntil(int fd, Clock::time_point deadline, std::string& output) {
    char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A deadline already past, as with a zero timeout, gives false before any read.
        if (left.count() <= 0)
            return false;
        pollfd pfd{fd, POLLIN, 0};
        const int ready =
            ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            return true;
        if (ready <= 0)
            continue;
        // Reads only after poll reported data; 0 bytes means every write end is closed, which ends
        // the output.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return true;
    }
}

} // namespace

std::optional<ProcessResult> SpawnProcessRunner::output(const std::string& executable,
                                                        const std::vector<std::string>& arguments,
                                                        std::chrono::milliseconds timeout) {
    // One deadline bounds both the reading and the wait for the exit.
    const auto deadline = Clock::now() + timeout;
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child, except where dup2 places the write end
    // on standard output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return std::nullopt;
    std::optional<pid_t> pid;
    {
        SpawnSetup setup;
        // Nothing we start reads what we were given as input.
        setup.nullTo(STDIN_FILENO);
        setup.dupTo(pipeFds[1], STDOUT_FILENO);
        setup.nullTo(STDERR_FILENO);
        setup.closeTheRest();
        setup.ownProcessGroup();
        pid = setup.spawn(executable, arguments);
    }
    ::close(pipeFds[1]);
    // The parent's copy of the write end was closed first, or the read below would never see end
    // of file.
    if (!pid) {
        ::close(pipeFds[0]);
        return std::nullopt;
    }
    ProcessResult result;
    // When the read runs out of time, awaitExit is skipped; running out in either one marks the
    // result timed out.
    result.timedOut = !readUntil(pipeFds[0], deadline, result.output) || !awaitExit(*pid, deadline);
    ::close(pipeFds[0]);
    if (result.timedOut)
        ::kill(-*pid, SIGKILL);
    // Reaps the child in every case; a child still running at the group kill reports 137 here.
    result.status = waitForExit(*pid);
    return result;
}

// No timeout and no own process group here: the caller blocks until the child exits.
std::optional<int> SpawnProcessRunner::status(const std::string& executable,
                                              const std::vector<std::string>& arguments) {
    SpawnSetup setup;
    setup.nullTo(STDIN_FILENO);
    setup.nullTo(STDOUT_FILENO);
    setup.nullTo(STDERR_FILENO);
    setup.closeTheRest();
    const auto pid = setup.spawn(executable, arguments);
    if (!pid)
        return std::nullopt;
    return waitForExit(*pid);
}

bool SpawnProcessRunner::launch(const std::string& executable,
                                const std::vector<std::string>& arguments) {
    SpawnSetup setup;
    setup.nullTo(STDIN_FILENO);
    setup.nullTo(STDOUT_FILENO);
    setup.nullTo(STDERR_FILENO);
    setup.closeTheRest();
    const auto pid = setup.spawn(executable, arguments);
    if (!pid)
        return false;
    // Somebody has to collect the exit, or the child stays a zombie.
    try {
        // The thread captures only the pid; detached, it ends once waitpid returns.
        std::thread([child = *pid] { waitForExit(child); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child still runs, only its exit stays uncollected.
    }
    return true;
}

} // namespace lumaret
