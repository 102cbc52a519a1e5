/*
 * Tests script devices, lists, ports, actuators and the service registry by filling the public
 * fields of the single instance, then hand the code under test function pointers from symbol,
 * which are static functions reading and writing that same instance. Opaque refs are casts of the
 * fake's own objects: device and actuator refs point into deques, so they stay valid as more are
 * added, while list, port and service refs are heap objects that their release functions delete.
 * Each call leaves a trace, such as counters, recorded modes, actuations and released flags, for
 * the test to check afterwards, and reset() wipes both script and trace.
 */
#pragma once

// Test double of the multitouch library: the same C entry points, answering
// from a scripted state and recording what was asked. Look the entry points up
// by name with FakeMultitouch::symbol, as the Kit looks up the real ones.

#include "Platform/Multitouch/Multitouch.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumaret {

class FakeMultitouch {
public:
    // One scripted touchpad; its address is the MTDeviceRef handed out, so it must stay in
    // `devices` for as long as the code under test holds that ref.
    struct Device {
        std::uint64_t id = 0;
        bool builtIn = false;
        // The size query's answer (hundredths of a mm) and status.
        std::int32_t width = 0;
        std::int32_t height = 0;
        // Nonzero by default, so a Device whose size was never scripted makes the size query fail
        // even though width and height read 0.
        std::int32_t sizeStatus = -1;
        std::optional<std::int32_t> family; // nothing: the family query fails

        // What was done to it.
        std::vector<MTContactFrameCallback> callbacks;
        int starts = 0;
        int stops = 0;
        // The mode of each start call, in call order.
        std::vector<std::int32_t> startModes;
        // Set by MTDeviceRelease; the Device itself stays in `devices`.
        bool released = false;
    };

    // One created actuator, addressed by its MTActuatorRef; open, closed and released only ever go
    // from false to true.
    struct Actuator {
        std::uint64_t device = 0;
        bool open = false;
        bool closed = false;
        bool released = false;
    };

    // One recorded MTActuatorActuate call; the defaulted == lets a test compare the whole
    // `actuations` vector with an expected one.
    struct Actuation {
        std::uint64_t device = 0;
        std::int32_t actuation = 0;
        std::uint32_t options = 0;
        float first = 0;
        float second = 0;
        bool operator==(const Actuation&) const = default;
    };

    // The one fake of the process; reset() between tests.
    static FakeMultitouch& instance() {
        // A function-local static, because the static entry points have no other way to reach the
        // state a test scripted.
        static FakeMultitouch fake;
        return fake;
    }
    // Replaces every field, so Device and Actuator references and refs obtained before the reset
    // no longer point into the new deques.
    void reset() { *this = FakeMultitouch(); }

    // Devices: the list gives `listed` (nothing at all when `listIsNull`), the
    // default query gives `defaultDevice`.
    Device& addListed(Device device) {
        // A deque's push_back keeps existing elements in place, so the pointer kept in `listed`
        // and the returned reference stay valid as later devices are added.
        devices.push_back(device);
        listed.push_back(&devices.back());
        return devices.back();
    }
    Device& setDefault(Device device) {
        devices.push_back(device);
        // A later call replaces the default; the earlier device stays in `devices`.
        defaultDevice = &devices.back();
        return devices.back();
    }
    // The ref is the Device's address and from() casts it back, so only refs made by ref() may
    // reach from().
    static MTDeviceRef ref(Device& device) { return reinterpret_cast<MTDeviceRef>(&device); }
    static Device& from(MTDeviceRef ref) { return *reinterpret_cast<Device*>(ref); }

    // Calls every callback registered on `device`, as the library's reader
    // thread would.
    void deliver(Device& device, const void* records, std::int32_t count, double timestamp) {
        // Iterates a copy, so a callback that unregisters itself or another does not disturb the
        // loop; one registered during delivery waits for the next call.
        const auto callbacks = device.callbacks;
        // frameNumber advances once per callback call, so two callbacks on one frame see
        // consecutive numbers.
        for (const MTContactFrameCallback callback : callbacks)
            callback(ref(device), records, count, timestamp, frameNumber++);
    }

    // The entry point of this fake with the library's name; nullptr for names
    // in `hidden` and names it does not have.
    static void* symbol(const char* name) {
        FakeMultitouch& fake = instance();
        // Lets a test make any single entry point look absent to the lookup.
        if (fake.hidden.contains(name))
            return nullptr;
        // Exact, case-sensitive match against the library's names, not the fake's static function
        // names.
        for (const auto& [symbolName, function] : table())
            if (std::strcmp(symbolName, name) == 0)
                return function;
        return nullptr;
    }

    std::deque<Device> devices;
    std::vector<Device*> listed;
    Device* defaultDevice = nullptr;
    // When true, MTDeviceCreateList returns null and counts no list.
    bool listIsNull = false;
    // Touchpads the list reports as found but not opened: node and errno.
    std::vector<std::pair<std::string, std::int32_t>> refused;
    int listsCreated = 0;
    int listsReleased = 0;
    int defaultsCreated = 0;
    // Shared by all devices; only reset() sets it back to 0.
    std::int32_t frameNumber = 0;
    std::set<std::string> hidden;

    // Notifications: `pendingNotifications` is what the next drain returns.
    bool portFails = false;
    int portsCreated = 0;
    int drains = 0;
    std::int32_t pendingNotifications = 0;
    // The same value is returned for every port.
    int portDescriptor = 42;

    // Actuators and registry.
    std::optional<std::vector<MTServiceProperties>> services =
        std::vector<MTServiceProperties>{}; // nothing: the registry query fails
    int registryQueries = 0;
    std::set<std::uint64_t> createFails; // create gives null for these devices
    // MTActuatorOpen returns -1 for actuators of these devices; creating them still succeeds.
    std::set<std::uint64_t> openFails;
    // Actuate statuses by device, used front first; 0 when the queue is empty.
    std::map<std::uint64_t, std::deque<std::int32_t>> actuateStatuses;
    // A deque again, so each MTActuatorRef, the address of its element, survives later creates.
    std::deque<Actuator> actuators;
    // Every create's device id in call order, including those in createFails.
    std::vector<std::uint64_t> creates;
    std::vector<Actuation> actuations;

    // Builds a registry entry with all three `has` flags set, so each property reads as present; a
    // test clears a flag on the result to script an absent one.
    static MTServiceProperties service(std::uint64_t id, bool actuation, bool builtIn) {
        MTServiceProperties p{};
        p.hasMultitouchID = 1;
        p.multitouchID = id;
        p.hasActuationSupported = 1;
        p.actuationSupported = actuation ? 1 : 0;
        p.hasBuiltIn = 1;
        p.builtIn = builtIn ? 1 : 0;
        return p;
    }

private:
    // A snapshot taken at creation: later edits to `listed` or `refused` do not reach a list
    // already handed out.
    struct List {
        std::vector<Device*> devices;
        std::vector<std::pair<std::string, std::int32_t>> refused;
    };
    // Empty: only its address matters, for portRelease to delete.
    struct Port {};
    struct Services {
        std::vector<MTServiceProperties> services;
    };

    static MTDeviceListRef createList() {
        FakeMultitouch& fake = instance();
        if (fake.listIsNull)
            return nullptr;
        ++fake.listsCreated;
        // Freed by listRelease; comparing listsCreated with listsReleased lets a test check every
        // list was released.
        return reinterpret_cast<MTDeviceListRef>(new List{fake.listed, fake.refused});
    }
    static std::int32_t listCount(MTDeviceListRef list) {
        return static_cast<std::int32_t>(reinterpret_cast<List*>(list)->devices.size());
    }
    static MTDeviceRef listDevice(MTDeviceListRef list, std::int32_t index) {
        auto& devices = reinterpret_cast<List*>(list)->devices;
        // .at throws std::out_of_range for an index outside the snapshot; a negative index
        // converts to a huge size_t and throws too.
        return ref(*devices.at(static_cast<std::size_t>(index)));
    }
    static std::int32_t refusedCount(MTDeviceListRef list) {
        return static_cast<std::int32_t>(reinterpret_cast<List*>(list)->refused.size());
    }
    static const char* refusedNode(MTDeviceListRef list, std::int32_t index, std::int32_t* error) {
        const auto& refused = reinterpret_cast<List*>(list)->refused;
        // Past the end gives null and leaves *error unwritten; the returned text lives in the List
        // and goes with listRelease.
        if (index < 0 || static_cast<std::size_t>(index) >= refused.size())
            return nullptr;
        *error = refused[static_cast<std::size_t>(index)].second;
        return refused[static_cast<std::size_t>(index)].first.c_str();
    }
    static void listRelease(MTDeviceListRef list) {
        ++instance().listsReleased;
        delete reinterpret_cast<List*>(list);
    }
    static MTDeviceRef createDefault() {
        FakeMultitouch& fake = instance();
        // No default scripted: null, and nothing counted.
        if (fake.defaultDevice == nullptr)
            return nullptr;
        ++fake.defaultsCreated;
        // Each call hands out the same Device, not a fresh one.
        return ref(*fake.defaultDevice);
    }
    static void deviceRelease(MTDeviceRef device) { from(device).released = true; }
    static void registerCallback(MTDeviceRef device, MTContactFrameCallback callback) {
        from(device).callbacks.push_back(callback);
    }
    static void unregisterCallback(MTDeviceRef device, MTContactFrameCallback callback) {
        auto& callbacks = from(device).callbacks;
        // Removes every copy of the callback; one never registered leaves the list unchanged.
        std::erase(callbacks, callback);
    }
    static std::int32_t start(MTDeviceRef device, std::int32_t mode) {
        ++from(device).starts;
        from(device).startModes.push_back(mode);
        return 0;
    }
    static std::int32_t stop(MTDeviceRef device) {
        ++from(device).stops;
        return 0;
    }
    static bool isBuiltIn(MTDeviceRef device) { return from(device).builtIn; }
    static std::int32_t dimensions(MTDeviceRef device, std::int32_t* width, std::int32_t* height) {
        *width = from(device).width;
        *height = from(device).height;
        // Width and height are written even when the status reports failure.
        return from(device).sizeStatus;
    }
    static std::int32_t deviceID(MTDeviceRef device, std::uint64_t* id) {
        *id = from(device).id;
        return 0;
    }
    static std::int32_t familyID(MTDeviceRef device, std::int32_t* family) {
        // Fails with -1 and leaves *family unwritten when no family is scripted.
        if (!from(device).family)
            return -1;
        *family = *from(device).family;
        return 0;
    }

    static MTNotificationPortRef portCreate() {
        FakeMultitouch& fake = instance();
        if (fake.portFails)
            return nullptr;
        ++fake.portsCreated;
        return reinterpret_cast<MTNotificationPortRef>(new Port);
    }
    static int portDescriptorOf(MTNotificationPortRef) { return instance().portDescriptor; }
    static std::int32_t portDrain(MTNotificationPortRef) {
        FakeMultitouch& fake = instance();
        ++fake.drains;
        // Hands out the pending count once: the next drain returns 0 until a test sets it again.
        const std::int32_t pending = fake.pendingNotifications;
        fake.pendingNotifications = 0;
        return pending;
    }
    static void portRelease(MTNotificationPortRef port) { delete reinterpret_cast<Port*>(port); }

    static MTActuatorRef actuatorCreate(std::uint64_t device) {
        FakeMultitouch& fake = instance();
        // Recorded before the failure check, so failed creates show in `creates` too.
        fake.creates.push_back(device);
        if (fake.createFails.contains(device))
            return nullptr;
        // Aggregate initialization sets only the device; open, closed and released start false.
        fake.actuators.push_back(Actuator{device});
        return reinterpret_cast<MTActuatorRef>(&fake.actuators.back());
    }
    static Actuator& actuatorOf(MTActuatorRef actuator) {
        return *reinterpret_cast<Actuator*>(actuator);
    }
    static std::int32_t actuatorOpen(MTActuatorRef actuator) {
        if (instance().openFails.contains(actuatorOf(actuator).device))
            return -1;
        actuatorOf(actuator).open = true;
        return 0;
    }
    static std::int32_t actuatorClose(MTActuatorRef actuator) {
        actuatorOf(actuator).closed = true;
        return 0;
    }
    static std::int32_t actuatorActuate(MTActuatorRef actuator, std::int32_t actuation,
                                        std::uint32_t options, float first, float second) {
        FakeMultitouch& fake = instance();
        const std::uint64_t device = actuatorOf(actuator).device;
        // Recorded before the status is chosen, so failing actuations are recorded as well.
        fake.actuations.push_back({device, actuation, options, first, second});
        // operator[] makes an empty queue for a device with no scripted statuses, giving status 0.
        // Example: with {-2} queued, the first actuate returns -2 and every later one 0.
        auto& statuses = fake.actuateStatuses[device];
        if (statuses.empty())
            return 0;
        const std::int32_t status = statuses.front();
        statuses.pop_front();
        return status;
    }
    static void actuatorRelease(MTActuatorRef actuator) { actuatorOf(actuator).released = true; }

    static MTServiceListRef serviceCreate() {
        FakeMultitouch& fake = instance();
        // Counted even when the query fails.
        ++fake.registryQueries;
        if (!fake.services)
            return nullptr;
        // Copies the scripted entries, so editing `services` afterwards leaves this list
        // unchanged.
        return reinterpret_cast<MTServiceListRef>(new Services{*fake.services});
    }
    static std::int32_t serviceCount(MTServiceListRef list) {
        return static_cast<std::int32_t>(reinterpret_cast<Services*>(list)->services.size());
    }
    static std::int32_t serviceProperties(MTServiceListRef list, std::int32_t index,
                                          MTServiceProperties* properties) {
        *properties =
            reinterpret_cast<Services*>(list)->services.at(static_cast<std::size_t>(index));
        // An index outside the list throws from .at above rather than reaching this status.
        return 0;
    }
    static void serviceRelease(MTServiceListRef list) { delete reinterpret_cast<Services*>(list); }

    static const std::vector<std::pair<const char*, void*>>& table() {
        // Built once on first use; the casts erase each function's own signature, so a caller must
        // cast back to the matching typedef from Multitouch.h before calling.
        static const std::vector<std::pair<const char*, void*>> entries = {
            {"MTDeviceCreateList", reinterpret_cast<void*>(&createList)},
            {"MTDeviceListGetCount", reinterpret_cast<void*>(&listCount)},
            {"MTDeviceListGetDevice", reinterpret_cast<void*>(&listDevice)},
            {"MTDeviceListRelease", reinterpret_cast<void*>(&listRelease)},
            {"MTDeviceListGetRefusedCount", reinterpret_cast<void*>(&refusedCount)},
            {"MTDeviceListGetRefusedNode", reinterpret_cast<void*>(&refusedNode)},
            {"MTDeviceCreateDefault", reinterpret_cast<void*>(&createDefault)},
            {"MTDeviceRelease", reinterpret_cast<void*>(&deviceRelease)},
            {"MTRegisterContactFrameCallback", reinterpret_cast<void*>(&registerCallback)},
            {"MTUnregisterContactFrameCallback", reinterpret_cast<void*>(&unregisterCallback)},
            {"MTDeviceStart", reinterpret_cast<void*>(&start)},
            {"MTDeviceStop", reinterpret_cast<void*>(&stop)},
            {"MTDeviceIsBuiltIn", reinterpret_cast<void*>(&isBuiltIn)},
            {"MTDeviceGetSensorSurfaceDimensions", reinterpret_cast<void*>(&dimensions)},
            {"MTDeviceGetDeviceID", reinterpret_cast<void*>(&deviceID)},
            {"MTDeviceGetFamilyID", reinterpret_cast<void*>(&familyID)},
            {"MTNotificationPortCreate", reinterpret_cast<void*>(&portCreate)},
            {"MTNotificationPortGetFileDescriptor", reinterpret_cast<void*>(&portDescriptorOf)},
            {"MTNotificationPortDrain", reinterpret_cast<void*>(&portDrain)},
            {"MTNotificationPortRelease", reinterpret_cast<void*>(&portRelease)},
            {"MTActuatorCreateFromDeviceID", reinterpret_cast<void*>(&actuatorCreate)},
            {"MTActuatorOpen", reinterpret_cast<void*>(&actuatorOpen)},
            {"MTActuatorClose", reinterpret_cast<void*>(&actuatorClose)},
            {"MTActuatorActuate", reinterpret_cast<void*>(&actuatorActuate)},
            {"MTActuatorRelease", reinterpret_cast<void*>(&actuatorRelease)},
            {"MTServiceCreateList", reinterpret_cast<void*>(&serviceCreate)},
            {"MTServiceListGetCount", reinterpret_cast<void*>(&serviceCount)},
            {"MTServiceListGetProperties", reinterpret_cast<void*>(&serviceProperties)},
            {"MTServiceListRelease", reinterpret_cast<void*>(&serviceRelease)},
        };
        return entries;
    }
};

} // namespace lumaret
