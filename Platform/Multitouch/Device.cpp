/*
 * Runs one multitouch device. A reference count decides when it is deleted, and the callback list
 * is guarded by its own mutex and copied for each frame. Start and stop drive one reader thread
 * that loops in the frame source until an eventfd is written, under a lifecycle lock also taken by
 * the destructor. A release from inside a callback leaves the deletion to the reader thread once
 * its loop returns.
 */
#include "Platform/Multitouch/Device.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace lumaret::multitouch {

Device::Device(DeviceProperties properties, std::unique_ptr<FrameSource> source)
    : properties_(std::move(properties)), source_(std::move(source)) {}

Device::~Device() {
    std::lock_guard lock(lifecycleMutex_);
    signalStop();
    joinReader();
}

void Device::release() {
    // fetch_sub returns the count before the decrement, so only the call that takes it from 1 to 0
    // goes on to delete.
    if (references_.fetch_sub(1) != 1)
        return;
    if (onReaderThread()) {
        // Joining ourselves is impossible: end the loop and let the thread finish the job.
        deleteOnReaderExit_ = true;
        signalStop();
        return;
    }
    delete this;
}

void Device::registerCallback(MTContactFrameCallback callback) {
    if (callback == nullptr)
        return;
    std::lock_guard lock(callbacksMutex_);
    if (std::find(callbacks_.begin(), callbacks_.end(), callback) == callbacks_.end())
        callbacks_.push_back(callback);
}

void Device::unregisterCallback(MTContactFrameCallback callback) {
    std::lock_guard lock(callbacksMutex_);
    callbacks_.erase(std::remove(callbacks_.begin(), callbacks_.end(), callback), callbacks_.end());
}

std::int32_t Device::start() {
    std::lock_guard lock(lifecycleMutex_);
    if (running_)
        return 0;
    // Joins a reader that stop() only signalled from its own thread, and closes its eventfd,
    // before a new one is made.
    joinReader(); // a reader that was told to end from inside a callback
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0)
        return -1;
    const int stopFd = stopFd_;
    reader_ = std::thread([this, stopFd] {
        pthread_setname_np(pthread_self(), "lumaret-touch");
        source_->run(stopFd, [this](const ContactFrame& frame) { deliver(frame); });
        if (deleteOnReaderExit_) {
            reader_.detach();
            delete this;
        }
    });
    running_ = true;
    return 0;
}

std::int32_t Device::stop() {
    std::lock_guard lock(lifecycleMutex_);
    if (!running_)
        return 0;
    running_ = false;
    signalStop();
    if (!onReaderThread())
        joinReader();
    return 0;
}

void Device::signalStop() {
    if (stopFd_ < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
}

void Device::joinReader() {
    if (reader_.joinable())
        reader_.join();
    if (stopFd_ >= 0) {
        ::close(stopFd_);
        stopFd_ = -1;
    }
}

void Device::deliver(const ContactFrame& frame) {
    {
        std::lock_guard lock(callbacksMutex_);
        // Copied under the lock and called outside it, so a callback may register or unregister
        // callbacks without deadlocking.
        callbacksCopy_ = callbacks_;
    }
    if (callbacksCopy_.empty())
        return;
    encodeContactRecords(frame.records, wire_);
    const auto count = static_cast<std::int32_t>(frame.records.size());
    // An empty frame passes a null record pointer with a count of zero.
    const void* records = count > 0 ? wire_.data() : nullptr;
    const std::int32_t number = frameNumber_++;
    for (const MTContactFrameCallback callback : callbacksCopy_)
        callback(ref(), records, count, frame.timestamp, number);
}

DeviceList::~DeviceList() {
    // Drops only the list's reference; a device still retained elsewhere survives.
    for (Device* device : devices_)
        device->release();
}

} // namespace lumaret::multitouch
