#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumaret {

// What a finished child process left: its exit status (128 + the signal for
// one killed by a signal) and, when asked for, its standard output.
struct ProcessResult {
    int status = 0;
    std::string output;
    bool timedOut = false;

    bool operator==(const ProcessResult&) const = default;
};

// Starts other programs: always an executable path and an argument list,
// never a shell. Children inherit standard input and no other descriptor.
// Every call that waits blocks its caller, so callers run them off the main
// thread. Tests install a FakeProcessRunner.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Runs `executable` with `arguments`, standard output into a pipe and
    // standard error to the null device; reads the output to its end, then
    // waits for the exit. Past `timeout` the child and its process group are
    // killed and the result is marked timed out. Nothing when it cannot start.
    virtual std::optional<ProcessResult> output(const std::string& executable,
                                                const std::vector<std::string>& arguments,
                                                std::chrono::milliseconds timeout) = 0;
    // Runs it with standard output and error to the null device and waits for
    // its exit status. Nothing when it cannot start.
    virtual std::optional<int> status(const std::string& executable,
                                      const std::vector<std::string>& arguments) = 0;
    // Starts it without waiting (its exit is collected in the background).
    // False when it cannot start.
    virtual bool launch(const std::string& executable,
                        const std::vector<std::string>& arguments) = 0;

    static ProcessRunner& shared();
    static std::shared_ptr<ProcessRunner> sharedPointer();
    // Replaces the runner; nullptr restores the posix_spawn runner.
    static void install(std::shared_ptr<ProcessRunner> runner);
};

} // namespace lumaret
