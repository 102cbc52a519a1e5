/*
 * Stands in for the process runner in tests. Each of the three calls appends a Call under one
 * mutex and returns the answer last set through the matching answer method. A test scripts the
 * answers first, runs the code, then compares calls() with expected Call values. record wakes
 * every waiter in waitForCalls, so a test can wait for calls made on another thread. Until
 * scripted, output and status answer nothing and launch answers true.
 */
#pragma once

#include "Platform/Process/ProcessRunner.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace lumaret {

// Test double: records every call (from any thread) and answers what the test
// scripted. Nothing is started.
class FakeProcessRunner final : public ProcessRunner {
public:
    enum class Kind { output, status, launch };
    struct Call {
        Kind kind = Kind::output;
        std::string executable;
        std::vector<std::string> arguments;
        std::chrono::milliseconds timeout{0};

        bool operator==(const Call&) const = default;
    };

    std::optional<ProcessResult> output(const std::string& executable,
                                        const std::vector<std::string>& arguments,
                                        std::chrono::milliseconds timeout) override {
        std::lock_guard lock(mutex_);
        record({Kind::output, executable, arguments, timeout});
        return outputAnswer_;
    }
    std::optional<int> status(const std::string& executable,
                              const std::vector<std::string>& arguments) override {
        std::lock_guard lock(mutex_);
        // Calls without a timeout record zero, so an expected Call for status or launch leaves
        // timeout at its default.
        record({Kind::status, executable, arguments, {}});
        return statusAnswer_;
    }
    bool launch(const std::string& executable, const std::vector<std::string>& arguments) override {
        std::lock_guard lock(mutex_);
        record({Kind::launch, executable, arguments, {}});
        return launchAnswer_;
    }

    void answerOutput(std::optional<ProcessResult> answer) {
        std::lock_guard lock(mutex_);
        outputAnswer_ = std::move(answer);
    }
    void answerStatus(std::optional<int> answer) {
        std::lock_guard lock(mutex_);
        statusAnswer_ = answer;
    }
    void answerLaunch(bool answer) {
        std::lock_guard lock(mutex_);
        launchAnswer_ = answer;
    }

    std::vector<Call> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Waits (up to `timeout`) until at least `count` calls were made.
    bool waitForCalls(std::size_t count,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        std::unique_lock lock(mutex_);
        // The predicate is checked under the lock before any waiting, so calls already made count;
        // false when the count was not reached in time.
        return called_.wait_for(lock, timeout, [&] { return calls_.size() >= count; });
    }

private:
    // Callers already hold mutex_; notifying after the push is what lets waitForCalls see the new
    // size.
    void record(Call call) {
        calls_.push_back(std::move(call));
        called_.notify_all();
    }

    mutable std::mutex mutex_;
    mutable std::condition_variable called_;
    std::vector<Call> calls_;
    std::optional<ProcessResult> outputAnswer_;
    std::optional<int> statusAnswer_;
    bool launchAnswer_ = true;
};

} // namespace lumaret
