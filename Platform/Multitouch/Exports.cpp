// The C entry points of liblumaret-multitouch.so. Touchpads come from evdev,
// or, when LUMARET_TOUCH_REPLAY names a recording, from that recording.

#include "Platform/Input/DeviceRoot.h"
#include "Platform/Multitouch/Device.h"
#include "Platform/Multitouch/EvdevTouchpads.h"
#include "Platform/Multitouch/LibraryLog.h"
#include "Platform/Multitouch/Multitouch.h"
#include "Platform/Multitouch/ReplaySource.h"

#include <fcntl.h>
#include <libudev.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Gives the entry points C linkage and default visibility, so they stay exported whatever the
// library's default visibility is.
#define LUMARET_EXPORT extern "C" __attribute__((visibility("default")))

using namespace lumaret::multitouch;

namespace {

// An empty value counts as unset. secure_getenv returns null in a process that needs secure
// execution, such as a setuid one, so such a process never replays.
const char* replayPath() {
    const char* path = secure_getenv("LUMARET_TOUCH_REPLAY");
    return path != nullptr && *path != '\0' ? path : nullptr;
}

// The recording, read once: the device lists, the default device and the
// registry all share it, and so does every restart. It is read again only when
// the file at the path is another (a test writing a new one, say). Its error
// is logged once, when it is read.
std::shared_ptr<ReplaySession> replaySession(const char* path) {
    // A file counts as the same one only when its path, device, inode, size and modification time
    // all match. A file that cannot be stat'ed is known by its path alone, with zeros in the other
    // fields.
    struct FileIdentity {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    FileIdentity identity{path};
    struct stat status {};
    if (::stat(path, &status) == 0) {
        identity.device = status.st_dev;
        identity.inode = status.st_ino;
        identity.size = status.st_size;
        identity.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                            status.st_mtim.tv_nsec;
    }
    // These function-local statics are shared by every caller. The mutex makes the check and the
    // replacement a single step across threads.
    static std::mutex mutex;
    static std::shared_ptr<ReplaySession> session;
    static FileIdentity sessionFile;
    std::lock_guard lock(mutex);
    // A test that rewrites the file changes its size or time, so the next call reads the file
    // again and replaces the session; sessions already handed out keep their old script.
    if (session && sessionFile == identity)
        return session;
    ReplayScript script = ReplayScript::read(path);
    // A script with an error still becomes the session, so a bad file is neither read nor logged
    // again until it changes.
    if (script.error)
        logError("touch replay stopped: " + *script.error);
    session = std::make_shared<ReplaySession>(std::move(script));
    sessionFile = identity;
    return session;
}

struct FoundDevices {
    std::vector<Device*> devices;
    std::vector<RefusedNode> refused;
};

// Whether a recorded device's stand-in node can be read now; its error if not.
int replayNodeError(const ReplayDevice& device) {
    // A recorded device without a node needs no check.
    if (!device.node)
        return 0;
    // The node is opened only to learn errno, then closed at once.
    const int fd = ::open(lumaret::devicePath(*device.node).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// At most `limit` devices, in enumeration order, and the touchpads that could
// not be opened.
FoundDevices createDevices(std::size_t limit) {
    FoundDevices found;
    // Replay and evdev are exclusive: while a replay path is set, no real touchpad is examined.
    if (const char* path = replayPath()) {
        const auto session = replaySession(path);
        auto devices = replayDevices(session);
        const auto& recorded = session->script().devices;
        // Every replay device is either kept or released here. One whose node cannot be opened is
        // released and listed as refused, one over the limit is released silently, and devices
        // beyond the recorded list are taken as readable.
        for (std::size_t i = 0; i < devices.size(); ++i) {
            const int error = i < recorded.size() ? replayNodeError(recorded[i]) : 0;
            if (error != 0) {
                found.refused.push_back({lumaret::devicePath(*recorded[i].node), error});
                devices[i]->release();
            } else if (found.devices.size() < limit) {
                found.devices.push_back(devices[i]);
            } else {
                devices[i]->release();
            }
        }
        return found;
    }
    // With no touchpads, the quirks files are never loaded.
    const auto nodes = findTouchpads();
    if (nodes.empty())
        return found;
    const QuirksDatabase quirks =
        QuirksDatabase::load(QuirksDatabase::systemDirectory, QuirksDatabase::localOverrides);
    for (const std::string& error : quirks.errors())
        logError("device quirks skipped: " + error);
    // Unlike replay, evdev stops at the limit, so later nodes are neither opened nor refused. A
    // node skipped by its profile leaves error at 0 and stays out of refused.
    for (const TouchpadNode& node : nodes) {
        if (found.devices.size() >= limit)
            break;
        int error = 0;
        if (Device* device = openTouchpad(node, quirks, &error))
            found.devices.push_back(device);
        else if (error != 0)
            found.refused.push_back({node.devnode, error});
    }
    return found;
}

struct ServiceList {
    std::vector<MTServiceProperties> services;
};

// Each has-flag is set to 1 so the value beside it counts as given.
MTServiceProperties serviceOf(std::uint64_t id, bool builtIn) {
    MTServiceProperties properties{};
    properties.hasMultitouchID = 1;
    properties.multitouchID = id;
    // Linux touchpads offer applications no haptic tick.
    properties.hasActuationSupported = 1;
    properties.actuationSupported = 0;
    properties.hasBuiltIn = 1;
    properties.builtIn = builtIn ? 1 : 0;
    return properties;
}

// Owns the udev context and monitor, and unrefs whichever were made. A half-built port in
// MTNotificationPortCreate is therefore freed by its unique_ptr on an early return.
struct NotificationPort {
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    ~NotificationPort() {
        if (monitor != nullptr)
            udev_monitor_unref(monitor);
        if (context != nullptr)
            udev_unref(context);
    }
};

} // namespace

// Devices

LUMARET_EXPORT MTDeviceListRef MTDeviceCreateList(void) {
    // With no limit, every openable touchpad is included; the list takes over the devices and
    // refused nodes found.
    FoundDevices found = createDevices(std::numeric_limits<std::size_t>::max());
    return (new DeviceList(std::move(found.devices), std::move(found.refused)))->ref();
}

LUMARET_EXPORT int32_t MTDeviceListGetCount(MTDeviceListRef list) {
    // A null list counts as empty.
    return list ? static_cast<int32_t>(DeviceList::from(list)->devices().size()) : 0;
}

LUMARET_EXPORT MTDeviceRef MTDeviceListGetDevice(MTDeviceListRef list, int32_t index) {
    // A null list and any negative or out-of-range index give null.
    if (list == nullptr || index < 0)
        return nullptr;
    const auto& devices = DeviceList::from(list)->devices();
    return static_cast<std::size_t>(index) < devices.size()
               ? devices[static_cast<std::size_t>(index)]->ref()
               : nullptr;
}

LUMARET_EXPORT int32_t MTDeviceListGetRefusedCount(MTDeviceListRef list) {
    return list ? static_cast<int32_t>(DeviceList::from(list)->refused().size()) : 0;
}

LUMARET_EXPORT const char* MTDeviceListGetRefusedNode(MTDeviceListRef list, int32_t index,
                                                      int32_t* error) {
    if (list == nullptr || index < 0)
        return nullptr;
    const auto& refused = DeviceList::from(list)->refused();
    if (static_cast<std::size_t>(index) >= refused.size())
        return nullptr;
    const RefusedNode& node = refused[static_cast<std::size_t>(index)];
    if (error != nullptr)
        *error = node.error;
    // The text belongs to the list and stays valid until MTDeviceListRelease.
    return node.devnode.c_str();
}

LUMARET_EXPORT void MTDeviceListRelease(MTDeviceListRef list) {
    delete DeviceList::from(list);
}

LUMARET_EXPORT MTDeviceRef MTDeviceCreateDefault(void) {
    // Only the first openable touchpad is kept, or in replay the first readable recorded device;
    // with none, the result is null.
    const auto found = createDevices(1);
    return found.devices.empty() ? nullptr : found.devices.front()->ref();
}

LUMARET_EXPORT void MTDeviceRelease(MTDeviceRef device) {
    if (device != nullptr)
        Device::from(device)->release();
}

LUMARET_EXPORT void MTRegisterContactFrameCallback(MTDeviceRef device,
                                                   MTContactFrameCallback callback) {
    if (device != nullptr)
        Device::from(device)->registerCallback(callback);
}

LUMARET_EXPORT void MTUnregisterContactFrameCallback(MTDeviceRef device,
                                                     MTContactFrameCallback callback) {
    if (device != nullptr)
        Device::from(device)->unregisterCallback(callback);
}

// The mode argument is ignored. A null device gives -1; otherwise the result is Device::start's.
LUMARET_EXPORT int32_t MTDeviceStart(MTDeviceRef device, int32_t /*mode*/) {
    return device ? Device::from(device)->start() : -1;
}

LUMARET_EXPORT int32_t MTDeviceStop(MTDeviceRef device) {
    return device ? Device::from(device)->stop() : -1;
}

LUMARET_EXPORT bool MTDeviceIsBuiltIn(MTDeviceRef device) {
    return device != nullptr && Device::from(device)->properties().builtIn;
}

LUMARET_EXPORT int32_t MTDeviceGetSensorSurfaceDimensions(MTDeviceRef device, int32_t* width,
                                                          int32_t* height) {
    if (device == nullptr || width == nullptr || height == nullptr)
        return -1;
    const DeviceProperties& properties = Device::from(device)->properties();
    // If either dimension is unknown, the call fails and leaves width and height untouched.
    if (!properties.width || !properties.height)
        return -1;
    *width = *properties.width;
    *height = *properties.height;
    return 0;
}

LUMARET_EXPORT int32_t MTDeviceGetDeviceID(MTDeviceRef device, uint64_t* id) {
    if (device == nullptr || id == nullptr)
        return -1;
    *id = Device::from(device)->properties().id;
    return 0;
}

LUMARET_EXPORT int32_t MTDeviceGetFamilyID(MTDeviceRef device, int32_t* family) {
    if (device == nullptr || family == nullptr)
        return -1;
    const auto& known = Device::from(device)->properties().family;
    // family is optional, and a device without one gives -1.
    if (!known)
        return -1;
    *family = *known;
    return 0;
}

// Actuators: no Linux touchpad has one that applications can drive.

LUMARET_EXPORT MTActuatorRef MTActuatorCreateFromDeviceID(uint64_t /*deviceID*/) {
    // No actuator is ever created, so the other actuator calls fail or do nothing.
    return nullptr;
}
LUMARET_EXPORT int32_t MTActuatorOpen(MTActuatorRef /*actuator*/) {
    return -1;
}
LUMARET_EXPORT int32_t MTActuatorClose(MTActuatorRef /*actuator*/) {
    return -1;
}
LUMARET_EXPORT int32_t MTActuatorActuate(MTActuatorRef /*actuator*/, int32_t /*actuation*/,
                                         uint32_t /*unknown*/, float /*first*/, float /*second*/) {
    return -1;
}
LUMARET_EXPORT void MTActuatorRelease(MTActuatorRef /*actuator*/) {}

// Registry

LUMARET_EXPORT MTServiceListRef MTServiceCreateList(void) {
    // Built from ids and placements only, with no device opened, so touchpads that openTouchpad
    // would skip are listed too.
    auto* list = new ServiceList;
    if (const char* path = replayPath()) {
        for (const auto& device : replaySession(path)->script().devices)
            list->services.push_back(serviceOf(device.id, device.builtIn));
    } else {
        for (const TouchpadNode& node : findTouchpads())
            list->services.push_back(serviceOf(node.id, node.builtIn));
    }
    // The opaque ref is the ServiceList itself, and each service-list call casts it back.
    return reinterpret_cast<MTServiceListRef>(list);
}

LUMARET_EXPORT int32_t MTServiceListGetCount(MTServiceListRef list) {
    return list ? static_cast<int32_t>(reinterpret_cast<ServiceList*>(list)->services.size()) : 0;
}

LUMARET_EXPORT int32_t MTServiceListGetProperties(MTServiceListRef list, int32_t index,
                                                  MTServiceProperties* properties) {
    if (list == nullptr || properties == nullptr || index < 0)
        return -1;
    const auto& services = reinterpret_cast<ServiceList*>(list)->services;
    if (static_cast<std::size_t>(index) >= services.size())
        return -1;
    *properties = services[static_cast<std::size_t>(index)];
    return 0;
}

LUMARET_EXPORT void MTServiceListRelease(MTServiceListRef list) {
    delete reinterpret_cast<ServiceList*>(list);
}

// Device notifications: a udev monitor on the input subsystem.

LUMARET_EXPORT MTNotificationPortRef MTNotificationPortCreate(void) {
    // A recording's devices never come or go.
    if (replayPath() != nullptr)
        return nullptr;
    // Any failed step below returns null, and the unique_ptr frees what was already made.
    auto port = std::make_unique<NotificationPort>();
    port->context = udev_new();
    if (port->context == nullptr)
        return nullptr;
    // The "udev" source delivers events after udev has processed them, so properties such as
    // ID_INPUT_TOUCHPAD are present.
    port->monitor = udev_monitor_new_from_netlink(port->context, "udev");
    if (port->monitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(port->monitor, "input", nullptr) < 0 ||
        udev_monitor_enable_receiving(port->monitor) < 0)
        return nullptr;
    // The caller owns the port until MTNotificationPortRelease.
    return reinterpret_cast<MTNotificationPortRef>(port.release());
}

LUMARET_EXPORT int MTNotificationPortGetFileDescriptor(MTNotificationPortRef port) {
    return port ? udev_monitor_get_fd(reinterpret_cast<NotificationPort*>(port)->monitor) : -1;
}

// Reads queued events until the monitor gives none, and counts add, remove and change events on
// touchpad event nodes. The count only tells the caller that something changed, not which pad.
LUMARET_EXPORT int32_t MTNotificationPortDrain(MTNotificationPortRef port) {
    if (port == nullptr)
        return 0;
    udev_monitor* monitor = reinterpret_cast<NotificationPort*>(port)->monitor;
    int32_t touchpads = 0;
    while (udev_device* device = udev_monitor_receive_device(monitor)) {
        // A missing action reads as empty and matches none of the three.
        const std::string action =
            udev_device_get_action(device) ? udev_device_get_action(device) : "";
        // A change is a rule applied: the node may have become readable.
        if ((action == "add" || action == "remove" || action == "change") && isTouchpadNode(device))
            ++touchpads;
        udev_device_unref(device);
    }
    return touchpads;
}

LUMARET_EXPORT void MTNotificationPortRelease(MTNotificationPortRef port) {
    delete reinterpret_cast<NotificationPort*>(port);
}

// Messages

LUMARET_EXPORT void MTSetLogFunction(MTLogFunction function) {
    setLogFunction(function);
}
