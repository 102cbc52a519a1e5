#pragma once

#include "Platform/Multitouch/ContactFrame.h"
#include "Platform/Multitouch/Multitouch.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lumaret::multitouch {

// What a device says about itself.
struct DeviceProperties {
    std::uint64_t id = 0;
    bool builtIn = false;
    // Hundredths of a millimetre; absent when the device cannot tell.
    std::optional<std::int32_t> width;
    std::optional<std::int32_t> height;
    std::optional<std::int32_t> family;
};

// Where a device's frames come from: a loop run on the device's reader thread.
class FrameSource {
public:
    using Emit = std::function<void(const ContactFrame&)>;
    virtual ~FrameSource() = default;
    // Hands every frame to `emit` until `stopFd` becomes readable. Blocks in
    // poll in between; wakes on a timer only while a contact is down.
    virtual void run(int stopFd, const Emit& emit) = 0;
};

// One multitouch device behind an MTDeviceRef: reference counted, with the
// registered callbacks and, while started, one reader thread.
class Device {
public:
    Device(DeviceProperties properties, std::unique_ptr<FrameSource> source);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    static Device* from(MTDeviceRef ref) { return reinterpret_cast<Device*>(ref); }
    MTDeviceRef ref() { return reinterpret_cast<MTDeviceRef>(this); }

    void retain() { references_.fetch_add(1); }
    // Deletes the device with the last reference; released inside one of its own
    // callbacks, the reader thread deletes it once the callback returns.
    void release();

    const DeviceProperties& properties() const { return properties_; }

    void registerCallback(MTContactFrameCallback callback);
    void unregisterCallback(MTContactFrameCallback callback);
    // Starts the reader thread (nothing when it runs already).
    std::int32_t start();
    // Ends and joins the reader thread. Called from that thread itself (inside a
    // callback), it only asks it to end; the next start or the release joins it.
    std::int32_t stop();

private:
    void deliver(const ContactFrame& frame);
    bool onReaderThread() const { return reader_.get_id() == std::this_thread::get_id(); }
    void signalStop();
    void joinReader();

    DeviceProperties properties_;
    std::unique_ptr<FrameSource> source_;
    std::atomic<int> references_{1};

    std::mutex callbacksMutex_;
    std::vector<MTContactFrameCallback> callbacks_;

    std::mutex lifecycleMutex_;
    std::thread reader_;
    int stopFd_ = -1; // open while a reader thread exists
    bool running_ = false;
    std::atomic<bool> deleteOnReaderExit_{false};

    // Reader thread only.
    std::vector<MTContactFrameCallback> callbacksCopy_;
    std::vector<unsigned char> wire_;
    std::int32_t frameNumber_ = 0;
};

// A list of devices: holds one reference to each.
// A touchpad found but not opened: its node and the error of opening it.
struct RefusedNode {
    std::string devnode;
    int error = 0;
};

class DeviceList {
public:
    explicit DeviceList(std::vector<Device*> devices, std::vector<RefusedNode> refused = {})
        : devices_(std::move(devices)), refused_(std::move(refused)) {}
    ~DeviceList();
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    static DeviceList* from(MTDeviceListRef ref) { return reinterpret_cast<DeviceList*>(ref); }
    MTDeviceListRef ref() { return reinterpret_cast<MTDeviceListRef>(this); }

    const std::vector<Device*>& devices() const { return devices_; }
    const std::vector<RefusedNode>& refused() const { return refused_; }

private:
    std::vector<Device*> devices_;
    std::vector<RefusedNode> refused_;
};

} // namespace lumaret::multitouch
