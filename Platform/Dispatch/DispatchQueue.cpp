#include "Platform/Dispatch/DispatchQueue.h"

#include "Platform/Dispatch/EventLoopQueue.h"

#include <chrono>
#include <mutex>
#include <utility>

namespace lumaret {

namespace {

// None of these is ever destroyed: a thread that still posts while the
// process's statics go (one its owner did not stop) must find a queue, not
// freed memory. Work posted then never runs.
std::mutex& mainMutex() {
    static auto* const mutex = new std::mutex;
    return *mutex;
}

std::shared_ptr<DispatchQueue>& installedMain() {
    static auto* const queue = new std::shared_ptr<DispatchQueue>;
    return *queue;
}

// Kept apart from the installed queue so that a reference handed out by main()
// before any installation stays valid for the life of the process.
const std::shared_ptr<DispatchQueue>& defaultMain() {
    static const auto* const queue =
        new std::shared_ptr<DispatchQueue>(std::make_shared<EventLoopQueue>());
    return *queue;
}

} // namespace

double DispatchQueue::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::shared_ptr<DispatchQueue> DispatchQueue::mainShared() {
    std::lock_guard lock(mainMutex());
    if (const auto& installed = installedMain())
        return installed;
    return defaultMain();
}

DispatchQueue& DispatchQueue::main() {
    return *mainShared();
}

void DispatchQueue::setMain(std::shared_ptr<DispatchQueue> queue) {
    std::shared_ptr<DispatchQueue> previous;
    {
        std::lock_guard lock(mainMutex());
        previous = std::exchange(installedMain(), std::move(queue));
    }
    // The old queue may own work whose destruction does anything; not under the lock.
    previous.reset();
}

} // namespace lumaret
