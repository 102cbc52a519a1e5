/*
 * Test doubles for the pointer: a tap whose run() parks its thread until stopped and whose
 * handlers a test drives with feed(), a pointer system that records each call and answers with
 * values the test sets, and a guard that installs a system for a scope. All mutable state of both
 * fakes is guarded by its object's mutex, so the test thread and the tap's thread may touch it at
 * once. The tap's condition variable wakes both run() and waitUntilRunning().
 */
#pragma once

#include "Platform/Pointer/PointerSystem.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace lumaret {

// Test double of a tap: `run()` waits until stopped or invalidated, and a test
// plays the tap's thread by feeding event types with `feed()`.
class FakePointerTap final : public PointerTap {
public:
    explicit FakePointerTap(PointerTapHandlers handlers) : handlers_(std::move(handlers)) {}

    bool isValid() const override {
        std::lock_guard lock(mutex_);
        return valid_;
    }
    void setEnabled(bool enabled) override {
        std::lock_guard lock(mutex_);
        enabled_ = enabled;
        // Every call is recorded, repeats included, so a test can check the order of enables and
        // disables.
        enableCalls_.push_back(enabled);
    }
    void invalidate() override {
        std::lock_guard lock(mutex_);
        valid_ = false;
        // Wakes run(), whose wait ends once valid_ is false.
        changed_.notify_all();
    }
    void run() override {
        // A Linux thread name fits 16 bytes with its NUL; it is stored so a test can check which
        // thread ran the tap.
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::unique_lock lock(mutex_);
        runThreadName_ = name;
        running_ = true;
        changed_.notify_all();
        // The predicate is checked before waiting, so a stop() or invalidate() that came earlier
        // makes run() return at once, after setting running_ and then finished_.
        changed_.wait(lock, [this] { return stopped_ || !valid_; });
        running_ = false;
        finished_ = true;
        changed_.notify_all();
    }
    void stop() override {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    void interestChanged() override {
        std::lock_guard lock(mutex_);
        ++interestChanges_;
    }

    // Delivers one event as the tap's thread would; true: dropped.
    bool feed(PointerEventType type, std::optional<PointerPoint> where = std::nullopt) {
        // Calls the owner's callback on the calling thread without the mutex, so the handler may
        // call back into this tap.
        return handlers_.callback(type, where);
    }
    // What the owner wants now.
    TapInterest interest() { return handlers_.interest(); }

    // Waits (bounded) until `run()` has started; false when it did not.
    bool waitUntilRunning() {
        std::unique_lock lock(mutex_);
        // Waits at most ten seconds; true only if run() is running now, so a run() that has
        // already finished gives false.
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] {
            return running_ || finished_;
        }) && running_;
    }

    bool isEnabled() const {
        std::lock_guard lock(mutex_);
        return enabled_;
    }
    bool isStopped() const {
        std::lock_guard lock(mutex_);
        return stopped_;
    }
    bool hasFinished() const {
        std::lock_guard lock(mutex_);
        return finished_;
    }
    std::vector<bool> enableCalls() const {
        std::lock_guard lock(mutex_);
        return enableCalls_;
    }
    int interestChanges() const {
        std::lock_guard lock(mutex_);
        return interestChanges_;
    }
    // The name of the thread that ran the tap.
    std::string runThreadName() const {
        std::lock_guard lock(mutex_);
        return runThreadName_;
    }

private:
    const PointerTapHandlers handlers_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool valid_ = true;
    bool enabled_ = false;
    bool stopped_ = false;
    bool running_ = false;
    bool finished_ = false;
    std::vector<bool> enableCalls_;
    int interestChanges_ = 0;
    std::string runThreadName_;
};

// Test double of the pointer: records warps, hides and shows, and answers what
// the test sets.
class FakePointerSystem final : public PointerSystem {
public:
    std::shared_ptr<PointerTap> createTap(PointerTapHandlers handlers) override {
        std::lock_guard lock(mutex_);
        // Counted even when refused; a refused call leaves lastTap_ at the tap made before it.
        ++tapsCreated_;
        if (!tapsAllowed_)
            return nullptr;
        // The fake keeps a shared reference, so a test can still reach the tap after its owner
        // drops it.
        lastTap_ = std::make_shared<FakePointerTap>(std::move(handlers));
        return lastTap_;
    }
    TapUnavailable whyNoTap() const override {
        std::lock_guard lock(mutex_);
        return whyNoTap_;
    }
    bool warp(PointerPoint point) override {
        std::lock_guard lock(mutex_);
        warps_.push_back(point);
        // A successful warp is what location() answers next.
        if (warpSucceeds_)
            location_ = point;
        return warpSucceeds_;
    }
    std::optional<PointerPoint> location() override {
        std::lock_guard lock(mutex_);
        return location_;
    }
    void allowBackgroundCursor() override {
        std::lock_guard lock(mutex_);
        ++backgroundCursorCalls_;
    }
    bool hideCursor() override {
        std::lock_guard lock(mutex_);
        ++hideCalls_;
        return hideSucceeds_;
    }
    void showCursor() override {
        std::lock_guard lock(mutex_);
        ++showCalls_;
    }

    // By default the refusal is reported as a fault.
    void setTapsAllowed(bool allowed, TapUnavailable why = {"taps not allowed", true}) {
        std::lock_guard lock(mutex_);
        tapsAllowed_ = allowed;
        whyNoTap_ = std::move(why);
    }
    // A failed warp is recorded but leaves the pointer where it was.
    void setWarpSucceeds(bool succeeds) {
        std::lock_guard lock(mutex_);
        warpSucceeds_ = succeeds;
    }
    void setHideSucceeds(bool succeeds) {
        std::lock_guard lock(mutex_);
        hideSucceeds_ = succeeds;
    }
    void setLocation(std::optional<PointerPoint> location) {
        std::lock_guard lock(mutex_);
        location_ = location;
    }

    std::shared_ptr<FakePointerTap> lastTap() const {
        std::lock_guard lock(mutex_);
        return lastTap_;
    }
    int tapsCreated() const {
        std::lock_guard lock(mutex_);
        return tapsCreated_;
    }
    std::vector<PointerPoint> warps() const {
        std::lock_guard lock(mutex_);
        return warps_;
    }
    void clearWarps() {
        std::lock_guard lock(mutex_);
        warps_.clear();
    }
    int hideCalls() const {
        std::lock_guard lock(mutex_);
        return hideCalls_;
    }
    int showCalls() const {
        std::lock_guard lock(mutex_);
        return showCalls_;
    }
    int backgroundCursorCalls() const {
        std::lock_guard lock(mutex_);
        return backgroundCursorCalls_;
    }

private:
    mutable std::mutex mutex_;
    bool tapsAllowed_ = true;
    TapUnavailable whyNoTap_;
    bool hideSucceeds_ = true;
    bool warpSucceeds_ = true;
    std::optional<PointerPoint> location_;
    std::shared_ptr<FakePointerTap> lastTap_;
    int tapsCreated_ = 0;
    std::vector<PointerPoint> warps_;
    int hideCalls_ = 0;
    int showCalls_ = 0;
    int backgroundCursorCalls_ = 0;
};

// Installs `system` as the process's pointer for the lifetime of the object.
class ScopedPointerSystem {
public:
    explicit ScopedPointerSystem(std::shared_ptr<PointerSystem> system) {
        PointerSystem::install(std::move(system));
    }
    // Installing nullptr makes the next shared() build the session's default again; any system
    // installed before this one is not restored.
    ~ScopedPointerSystem() { PointerSystem::install(nullptr); }
    ScopedPointerSystem(const ScopedPointerSystem&) = delete;
    ScopedPointerSystem& operator=(const ScopedPointerSystem&) = delete;
};

} // namespace lumaret
