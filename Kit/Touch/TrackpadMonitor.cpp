/*
 * Finds the multitouch devices, starts their contact callbacks and turns each raw frame into a
 * TouchFrame for one frame handler and any number of observers. start enumerates the devices and
 * records their info, IDs and status under lock_, then registers contactCallback on each. The
 * library calls contactCallback, which forwards to the shared monitor's deliver. The handler and
 * the observers are held as shared snapshots, so deliver can call them outside the lock while
 * other threads replace them. watchDevices drains a notification port and, after a delay, calls
 * the owner's callback so it can react to device changes.
 */
#include "Kit/Touch/TrackpadMonitor.h"

#include "Kit/Log.h"
#include "Kit/Touch/MultitouchAPI.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/ReadableWatch.h"

#include <system_error>
#include <utility>

namespace lumaret {

TrackpadMonitor& TrackpadMonitor::shared() {
    // Never deleted, so contactCallback can always reach it from the library's threads.
    static TrackpadMonitor* const monitor = new TrackpadMonitor;
    return *monitor;
}

bool TrackpadMonitor::isAvailable() {
    return MultitouchAPI::shared() != nullptr;
}

std::vector<TrackpadInfo> TrackpadMonitor::trackpads() const {
    std::lock_guard lock(lock_);
    return trackpads_;
}

TouchpadStatus TrackpadMonitor::status() const {
    std::lock_guard lock(lock_);
    return status_;
}

bool TrackpadMonitor::isRunning() const {
    std::lock_guard lock(lock_);
    // Running means at least one device was started; a start that found none reports false.
    return !devices_.empty();
}

TrackpadMonitor::FrameHandler TrackpadMonitor::onFrame() const {
    std::lock_guard lock(lock_);
    // Returns a copy, so the caller can invoke it without holding the lock.
    return handler_ ? *handler_ : FrameHandler();
}

void TrackpadMonitor::setOnFrame(FrameHandler handler) {
    // An empty function is stored as no handler, so deliver can skip frames with a single null
    // check.
    std::shared_ptr<const FrameHandler> installed =
        handler ? std::make_shared<const FrameHandler>(std::move(handler)) : nullptr;
    std::shared_ptr<const FrameHandler> previous;
    {
        std::lock_guard lock(lock_);
        previous = std::exchange(handler_, std::move(installed));
    }
    // The old handler's captures are released outside the lock.
}

void TrackpadMonitor::publishObservers() {
    auto list = std::make_shared<std::vector<FrameHandler>>();
    // Built as a new vector each time rather than edited in place, so a snapshot that deliver
    // already took stays unchanged while it is iterated.
    list->reserve(observers_.size());
    for (const auto& [token, observer] : observers_)
        list->push_back(observer);
    observerList_ = std::move(list);
}

int TrackpadMonitor::addFrameObserver(FrameHandler observer) {
    // Declared before the lock guard, so the old snapshot is destroyed after the lock is released.
    std::shared_ptr<const std::vector<FrameHandler>> previous;
    std::lock_guard lock(lock_);
    const int token = ++nextObserver_;
    observers_[token] = std::move(observer);
    previous = observerList_;
    publishObservers();
    return token;
}

void TrackpadMonitor::removeFrameObserver(int token) {
    // The removed observer and the old snapshot are destroyed at the end of the function, after
    // the inner block has released the lock, so their captures are never freed while lock_ is
    // held.
    FrameHandler removed;
    std::shared_ptr<const std::vector<FrameHandler>> previous;
    {
        std::lock_guard lock(lock_);
        const auto it = observers_.find(token);
        if (it == observers_.end())
            return;
        removed = std::move(it->second);
        observers_.erase(it);
        previous = observerList_;
        publishObservers();
    }
}

std::vector<TrackpadMonitor::DeviceHandle> TrackpadMonitor::findDevices(const MultitouchAPI& api,
                                                                        ListHandle& list) {
    std::vector<DeviceHandle> devices;
    if (api.createList != nullptr) {
        if (MTDeviceListRef created = api.createList()) {
            const auto release = api.listRelease;
            list = ListHandle(created, [release](MTDeviceList* l) {
                if (release != nullptr)
                    release(l);
            });
            const std::int32_t count = api.listCount ? api.listCount(created) : 0;
            // Devices taken from the list get a deleter that does nothing, so each stays valid
            // only as long as the list handle lives.
            for (std::int32_t i = 0; i < count && api.listDevice != nullptr; ++i)
                if (MTDeviceRef device = api.listDevice(created, i))
                    devices.emplace_back(device, [](MTDevice*) {}); // the list owns it
        }
    }
    // The default device is tried only when the list gave none; it is owned alone and released
    // through deviceRelease.
    if (devices.empty() && api.createDefault != nullptr) {
        if (MTDeviceRef device = api.createDefault()) {
            const auto release = api.deviceRelease;
            devices.emplace_back(device, [release](MTDevice* d) {
                if (release != nullptr)
                    release(d);
            });
        }
    }
    return devices;
}

TouchpadStatus TrackpadMonitor::statusOf(const MultitouchAPI& api, const ListHandle& list,
                                         const std::vector<DeviceHandle>& devices) {
    TouchpadStatus status;
    if (!devices.empty())
        return status;
    status.state = TouchpadStatus::State::noTouchpad;
    // Without a list, or without refusal entry points or refusals, the state stays noTouchpad;
    // otherwise only the first refused node is reported.
    if (!list || api.listRefusedCount == nullptr || api.listRefusedNode == nullptr ||
        api.listRefusedCount(list.get()) <= 0)
        return status;
    std::int32_t error = 0;
    const char* node = api.listRefusedNode(list.get(), 0, &error);
    status.state = TouchpadStatus::State::unreadable;
    status.node = node != nullptr ? node : "";
    // The library's error number is turned into its standard system message text.
    status.reason = std::generic_category().message(error);
    return status;
}

TrackpadInfo TrackpadMonitor::infoOf(const MultitouchAPI& api, MTDeviceRef device) {
    TrackpadInfo info;
    // Without MTDeviceGetDeviceID, the ID is the device pointer's value, which still differs
    // between devices.
    std::uint64_t id = reinterpret_cast<std::uintptr_t>(device);
    if (api.deviceID != nullptr)
        api.deviceID(device, &id); // its status says nothing we use
    info.id = id;
    if (api.surfaceDimensions != nullptr) {
        std::int32_t width = 0;
        std::int32_t height = 0;
        if (api.surfaceDimensions(device, &width, &height) == 0 && width > 0 && height > 0) {
            // Dimensions are divided by 100, so a width of 15780 gives 157.8; a failed call or a
            // non-positive side leaves both sizes unknown.
            info.widthMM = width / 100.0;
            info.heightMM = height / 100.0;
        }
    }
    if (api.familyID != nullptr) {
        std::int32_t family = 0;
        if (api.familyID(device, &family) == 0)
            info.familyID = family;
    }
    info.isBuiltIn = api.isBuiltIn != nullptr && api.isBuiltIn(device);
    return info;
}

int TrackpadMonitor::start() {
    // Stopping first means a second start replaces the devices of the first rather than adding to
    // them.
    stop();
    const MultitouchAPI* api = MultitouchAPI::shared();
    if (api == nullptr) {
        std::lock_guard lock(lock_);
        // Without the library, no device is started and 0 is returned.
        status_ = {TouchpadStatus::State::noLibrary, {}, {}};
        return 0;
    }

    ListHandle list;
    const std::vector<DeviceHandle> devices = findDevices(*api, list);
    TouchpadStatus status = statusOf(*api, list, devices);
    std::vector<TrackpadInfo> infos;
    std::unordered_map<MTDeviceRef, std::uint64_t> ids;
    for (const DeviceHandle& device : devices) {
        infos.push_back(infoOf(*api, device.get()));
        ids[device.get()] = infos.back().id;
    }

    {
        // State is published before any callback is registered, so even the first frame finds its
        // device ID in deviceIDs_.
        std::lock_guard lock(lock_);
        devices_ = devices;
        deviceIDs_ = std::move(ids);
        trackpads_ = infos;
        status_ = std::move(status);
        // The list is kept because the devices taken from it live only as long as it does.
        currentList_ = std::move(list);
    }

    for (const DeviceHandle& device : devices) {
        api->registerCallback(device.get(), &contactCallback);
        api->start(device.get(), 0);
    }
    for (const TrackpadInfo& info : infos)
        Log::touch().info("started %{public}s", info.description());
    // The number of devices started, which is 0 when none was found.
    return static_cast<int>(devices.size());
}

void TrackpadMonitor::stop() {
    std::vector<DeviceHandle> devices;
    ListHandle released;
    {
        std::lock_guard lock(lock_);
        devices = std::move(devices_);
        // A moved-from vector is valid but in an unspecified state, so it is cleared explicitly.
        devices_.clear();
        deviceIDs_.clear();
        // The current list becomes the retired one instead of being released, so its devices stay
        // valid until the next stop; released receives the list retired before that.
        released = std::exchange(retiredList_, std::move(currentList_));
        currentList_.reset();
    }
    // Unregistering and stopping run outside lock_, on the taken devices, which stay alive until
    // the function returns.
    if (const MultitouchAPI* api = MultitouchAPI::shared()) {
        for (const DeviceHandle& device : devices) {
            if (api->unregister != nullptr)
                api->unregister(device.get(), &contactCallback);
            if (api->stop != nullptr)
                api->stop(device.get());
        }
    }
    // The list of two runs ago and the taken devices are released here, outside the lock.
}

std::int32_t TrackpadMonitor::contactCallback(MTDeviceRef device, const void* records,
                                              std::int32_t count, double timestamp,
                                              std::int32_t /*frame*/) {
    // A plain function pointer carries no object, so frames always go to the shared monitor.
    shared().deliver(device, records, count, timestamp);
    return 0;
}

void TrackpadMonitor::deliver(MTDeviceRef device, const void* records, std::int32_t count,
                              double timestamp) {
    std::shared_ptr<const FrameHandler> handler;
    std::shared_ptr<const std::vector<FrameHandler>> observers;
    std::uint64_t id = 0;
    {
        std::lock_guard lock(lock_);
        handler = handler_;
        observers = observerList_;
        // A null device, or one this monitor did not start, gives ID 0.
        if (device != nullptr)
            if (const auto it = deviceIDs_.find(device); it != deviceIDs_.end())
                id = it->second;
    }
    const bool observed = observers && !observers->empty();
    // With no handler and no observer, the records are not even decoded.
    if (!handler && !observed)
        return;
    // One frame per callback thread, reused: its touches keep their room, so
    // a frame costs no allocation once the thread has seen its largest.
    thread_local TouchFrame frame;
    frame.timestamp = timestamp;
    frame.deviceID = id;
    // Decoded once and passed by reference to the handler and to every observer, which all see the
    // same frame.
    readContactRecords(records, count, frame.touches);
    if (handler && *handler)
        (*handler)(frame);
    if (observed)
        for (const FrameHandler& observer : *observers)
            observer(frame);
}

void TrackpadMonitor::watchDevices(std::function<void()> onDevicesChanged) {
    // Replaced on every call, even when the port already exists.
    onDevicesChanged_ = std::move(onDevicesChanged);
    // The port is created once; later calls only change the callback.
    if (notifyPort_)
        return;
    const MultitouchAPI* api = MultitouchAPI::shared();
    if (api == nullptr || api->notificationPortCreate == nullptr ||
        api->notificationPortFileDescriptor == nullptr || api->notificationPortDrain == nullptr)
        return;
    MTNotificationPortRef created = api->notificationPortCreate();
    if (created == nullptr)
        return;
    const auto release = api->notificationPortRelease;
    std::shared_ptr<MTNotificationPort> port(created, [release](MTNotificationPort* p) {
        if (release != nullptr)
            release(p);
    });
    auto watch = ReadableWatch::create(api->notificationPortFileDescriptor(created),
                                       [this] { deviceNotification(); });
    // A failed watch leaves notifyPort_ unset and releases the port when it goes out of scope, so
    // a later call can try again.
    if (!watch)
        return;
    notifyPort_ = std::move(port);
    drainPort_ = api->notificationPortDrain;
    notifyWatch_ = std::move(watch);
    // What is pending now is about devices already present.
    drainPort_(notifyPort_.get());
}

void TrackpadMonitor::deviceNotification() {
    // A drain that returns 0 found nothing about multitouch devices.
    if (drainPort_(notifyPort_.get()) == 0)
        return; // some other input device
    // changePending_ coalesces a burst of notifications into one callback, run deviceChangeDelay
    // after the first.
    if (changePending_)
        return;
    changePending_ = true;
    DispatchQueue::main().asyncAfter(deviceChangeDelay, [this] {
        // Cleared before the callback runs, so a notification that arrives during the callback
        // schedules another one.
        changePending_ = false;
        // The callback is copied before it is called, so it survives even if watchDevices replaces
        // it during the call.
        if (const auto callback = onDevicesChanged_)
            callback();
    });
}

} // namespace lumaret
