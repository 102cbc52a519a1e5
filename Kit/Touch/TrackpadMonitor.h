#pragma once

#include "Kit/Touch/TouchFrame.h"
#include "Kit/Touch/TouchpadStatus.h"
#include "Kit/Touch/TrackpadInfo.h"
#include "Platform/Multitouch/Multitouch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace lumaret {

class MultitouchAPI;
class ReadableWatch;

// The process's multitouch monitor: starts every multitouch device, turns each
// contact callback into a TouchFrame for one frame handler and any number of
// frame observers, and reports devices arriving or leaving.
class TrackpadMonitor final {
public:
    using FrameHandler = std::function<void(const TouchFrame&)>;

    // How long after the first notification of a burst the change is reported.
    static constexpr double deviceChangeDelay = 0.5;

    // Created on first use, never destroyed.
    static TrackpadMonitor& shared();

    // The multitouch library can be used (loads it on first call).
    static bool isAvailable();

    // The devices of the last start(), in enumeration order.
    std::vector<TrackpadInfo> trackpads() const;
    bool isRunning() const;
    // What the last start() found: reading, or why no touchpad is read.
    TouchpadStatus status() const;

    // The frame handler, called on the multitouch callback thread.
    FrameHandler onFrame() const;
    void setOnFrame(FrameHandler handler);

    // Tokens start at 1 and are never reused. An observer copied by a frame in
    // flight may still run once after its removal.
    int addFrameObserver(FrameHandler observer);
    void removeFrameObserver(int token);

    // (Re)starts every device; returns how many were started.
    int start();
    // Unregisters and stops every device of the current run.
    void stop();

    // Main thread: installs the device-change callback and, once, the watch.
    void watchDevices(std::function<void()> onDevicesChanged);

    TrackpadMonitor(const TrackpadMonitor&) = delete;
    TrackpadMonitor& operator=(const TrackpadMonitor&) = delete;

private:
    TrackpadMonitor() = default;

    // A device of the current run; a device of a list is owned by the list.
    using DeviceHandle = std::shared_ptr<MTDevice>;
    using ListHandle = std::shared_ptr<MTDeviceList>;

    // The devices of the list, or else the default device; `list` keeps the list.
    static std::vector<DeviceHandle> findDevices(const MultitouchAPI& api, ListHandle& list);
    // Why `devices` (found with `list`) is empty, or reading.
    static TouchpadStatus statusOf(const MultitouchAPI& api, const ListHandle& list,
                                   const std::vector<DeviceHandle>& devices);
    static TrackpadInfo infoOf(const MultitouchAPI& api, MTDeviceRef device);

    static std::int32_t contactCallback(MTDeviceRef device, const void* records, std::int32_t count,
                                        double timestamp, std::int32_t frame);
    void deliver(MTDeviceRef device, const void* records, std::int32_t count, double timestamp);
    // Under the lock: rebuilds observerList_ from observers_.
    void publishObservers();
    void deviceNotification();

    mutable std::mutex lock_;
    // Shared and immutable, so that a frame takes them with a reference count
    // rather than a copy of every closure.
    std::shared_ptr<const FrameHandler> handler_;
    std::map<int, FrameHandler> observers_;
    std::shared_ptr<const std::vector<FrameHandler>> observerList_; // observers_, flat
    int nextObserver_ = 0;
    std::vector<DeviceHandle> devices_;
    std::unordered_map<MTDeviceRef, std::uint64_t> deviceIDs_;
    ListHandle currentList_;
    ListHandle retiredList_;
    std::vector<TrackpadInfo> trackpads_;
    TouchpadStatus status_;

    // Main thread only.
    std::shared_ptr<MTNotificationPort> notifyPort_;
    MTNotificationPortDrainFunction drainPort_ = nullptr;
    std::unique_ptr<ReadableWatch> notifyWatch_;
    std::function<void()> onDevicesChanged_;
    bool changePending_ = false;
};

} // namespace lumaret
