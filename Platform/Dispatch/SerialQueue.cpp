/*
 * Runs posted work on a thread of its own. async and asyncAfter insert into a multimap keyed by
 * due time and sequence number under mutex_, then notify wake_. run() takes the earliest item and
 * waits on the condition variable until it is due or a new post arrives. The destructor sets
 * stopping_, wakes the thread and joins it; run() then keeps only work that was due at that
 * moment.
 */
#include "Platform/Dispatch/SerialQueue.h"

#include "Platform/Dispatch/Delay.h"
#include "Platform/Dispatch/RunWorkItem.h"

#include <optional>

#include <pthread.h>

namespace lumaret {

namespace {

// Linux keeps 15 bytes of a thread name. Cut there, and never inside a UTF-8
// sequence.
std::string threadNameFor(const std::string& name) {
    constexpr std::size_t limit = 15;
    // The name is cut at an embedded NUL, because the thread name is passed as a C string.
    std::string cut = name.substr(0, name.find('\0'));
    if (cut.size() <= limit)
        return cut;
    std::size_t end = limit;
    // UTF-8 continuation bytes have the top bits 10. With 14 ASCII bytes followed by é (C3 A9),
    // cut[15] is A9, so end drops to 14 and the whole é is left out.
    while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80)
        --end;
    return cut.substr(0, end);
}

} // namespace

SerialQueue::SerialQueue(std::string name)
    : name_(std::move(name)), threadName_(threadNameFor(name_)) {
    thread_ = std::thread([this] { run(); });
}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mutex_);
        // stopping_ is set under the mutex, so run() cannot miss it between its check and its
        // wait.
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SerialQueue::async(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        items_.emplace(std::make_pair(Clock::now(), sequence_++), std::move(work));
    }
    wake_.notify_one();
}

void SerialQueue::asyncAfter(double seconds, std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        items_.emplace(std::make_pair(Clock::now() + delayDuration(seconds), sequence_++),
                       std::move(work));
    }
    wake_.notify_one();
}

bool SerialQueue::isCurrent() const {
    return std::this_thread::get_id() == thread_.get_id();
}

void SerialQueue::run() {
    pthread_setname_np(pthread_self(), threadName_.c_str());
    std::unique_lock lock(mutex_);
    // Once stopping, only what was due by then still runs; later items are dropped.
    std::optional<Clock::time_point> cutoff;
    for (;;) {
        if (stopping_ && !cutoff)
            cutoff = Clock::now();
        if (items_.empty()) {
            if (stopping_)
                break;
            // Spurious or early wake-ups are harmless, because the loop checks everything again.
            wake_.wait(lock);
            continue;
        }
        const auto due = items_.begin()->first.first;
        if (cutoff && due > *cutoff)
            break;
        if (!cutoff && due > Clock::now()) {
            // A new post ends the wait early, since it may be due sooner than the current head.
            wake_.wait_until(lock, due);
            continue;
        }
        auto work = std::move(items_.begin()->second);
        items_.erase(items_.begin());
        lock.unlock();
        runWorkItem(name_, work);
        work = nullptr; // whatever the item holds is released outside the lock
        lock.lock();
    }
}

} // namespace lumaret
