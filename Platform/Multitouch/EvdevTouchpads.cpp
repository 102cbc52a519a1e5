/*
 * Finds touchpads through udev and opens them for reading through libevdev. findTouchpads
 * enumerates input devices marked ID_INPUT_TOUCHPAD, and touchpadOf turns each event node into a
 * TouchpadNode with an id derived from its identity and a built-in flag. openTouchpad opens the
 * node, builds its profile with the quirks, and hands the descriptor and libevdev handle to an
 * EvdevSource, which owns both. EvdevSource::run is the read loop: it waits on the stop
 * descriptor, the device and the next heartbeat, and passes events through a TouchpadReader to the
 * emit callback.
 */
#include "Platform/Multitouch/EvdevTouchpads.h"

#include "Platform/Multitouch/DeviceIdentity.h"
#include "Platform/Multitouch/EvdevFrameAssembler.h"
#include "Platform/Multitouch/LibraryLog.h"
#include "Platform/Multitouch/TouchpadProfile.h"
#include "Platform/Multitouch/TouchpadReader.h"

#include <libevdev/libevdev.h>
#include <libudev.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <variant>

namespace lumaret::multitouch {

namespace {

// One deleter serves all three udev types, so each UdevPointer drops its reference on scope exit,
// including on the early returns in findTouchpads.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <class T> using UdevPointer = std::unique_ptr<T, UdevDeleter>;

// A null from udev becomes an empty view, so the comparisons and identity fields below need no
// null checks.
std::string_view textOf(const char* text) {
    return text ? std::string_view(text) : "";
}

// udev gives these ids as hex text, so "1a" gives 26; a missing attribute reads as 0.
std::uint16_t hexAttribute(udev_device* device, const char* name) {
    const char* text = udev_device_get_sysattr_value(device, name);
    return text ? static_cast<std::uint16_t>(std::strtoul(text, nullptr, 16)) : 0;
}

// libevdev reading the device's node.
class LibevdevEvents final : public EvdevEventSource {
public:
    explicit LibevdevEvents(libevdev* device) : device_(device) {}
    int next(unsigned flags, input_event& event) override {
        return libevdev_next_event(device_, flags, &event);
    }

private:
    libevdev* device_;
};

// Owns the descriptor and libevdev handle from openTouchpad. The handle outlives each run, so a
// restarted run continues from the state libevdev already holds.
class EvdevSource final : public FrameSource {
public:
    EvdevSource(int fd, libevdev* device, const TouchpadAxes& axes, bool eventTimesMonotonic)
        : fd_(fd), device_(device), axes_(axes), eventTimesMonotonic_(eventTimesMonotonic) {}
    // libevdev is freed before the descriptor it reads is closed.
    ~EvdevSource() override {
        libevdev_free(device_);
        ::close(fd_);
    }

    void run(int stopFd, const Emit& emit) override {
        // A restart takes up the device where it is now: its state stays in
        // libevdev between runs, and what happened meanwhile comes as events.
        TouchpadReader reader(device_, axes_, eventTimesMonotonic_);
        LibevdevEvents events(device_);
        reader.begin(monotonicNow(), emit);
        for (;;) {
            // Rebuilt on each pass because ppoll writes revents. The stop descriptor is checked
            // first, so it wins over device input that arrives at the same time.
            pollfd fds[2] = {{stopFd, POLLIN, 0}, {fd_, POLLIN, 0}};
            timespec timeout{};
            timespec* wait = nullptr;
            // Without a due heartbeat the wait is null and blocks until input. Example: a
            // heartbeat due 0.25 s ahead gives 0 s and 250000000 ns; one already past gives a zero
            // wait.
            if (const auto due = reader.heartbeatDue()) {
                const double left = std::max(0.0, *due - monotonicNow());
                const double whole = std::floor(left);
                timeout.tv_sec = static_cast<time_t>(whole);
                timeout.tv_nsec = static_cast<long>((left - whole) * 1e9);
                wait = &timeout;
            }
            // A signal restarts the wait; any other ppoll failure ends the run.
            if (::ppoll(fds, 2, wait, nullptr) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Any event on the stop descriptor, error or hangup included, ends the run before the
            // device is read.
            if (fds[0].revents != 0)
                return;
            // The device counts as gone when the reader reports a failed read, or when the
            // descriptor shows an error, hangup or invalid state.
            const bool gone =
                ((fds[1].revents & POLLIN) && !reader.read(events, monotonicNow(), emit)) ||
                (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL));
            if (gone) {
                // Unplugged: no more frames, not even heartbeats, until the stop.
                waitForStop(stopFd);
                return;
            }
            reader.heartbeat(monotonicNow(), emit);
        }
    }

private:
    // Blocks until the stop descriptor has an event, retrying after signals; any other poll error
    // returns at once.
    static void waitForStop(int stopFd) {
        pollfd stop{stopFd, POLLIN, 0};
        while (::poll(&stop, 1, -1) < 0 && errno == EINTR) {
        }
    }

    int fd_;
    libevdev* device_;
    TouchpadAxes axes_;
    bool eventTimesMonotonic_;
};

} // namespace

// Only /dev/input/event nodes pass, so other nodes under the same input device are rejected even
// if they carry the touchpad property.
bool isTouchpadNode(udev_device* device) {
    return textOf(udev_device_get_devnode(device)).starts_with("/dev/input/event") &&
           textOf(udev_device_get_property_value(device, "ID_INPUT_TOUCHPAD")) == "1";
}

std::optional<TouchpadNode> touchpadOf(udev_device* device) {
    if (!isTouchpadNode(device))
        return std::nullopt;
    const std::string_view devnode = textOf(udev_device_get_devnode(device));
    // The identity sits on the input device above the event node.
    udev_device* input = udev_device_get_parent_with_subsystem_devtype(device, "input", nullptr);
    // In libudev the parent belongs to device, so it is not unref'd here.
    if (input == nullptr)
        return std::nullopt;
    TouchpadIdentity identity;
    identity.path = textOf(udev_device_get_property_value(device, "ID_PATH"));
    identity.bus = hexAttribute(input, "id/bustype");
    identity.vendor = hexAttribute(input, "id/vendor");
    identity.product = hexAttribute(input, "id/product");
    identity.uniq = textOf(udev_device_get_sysattr_value(input, "uniq"));
    identity.name = textOf(udev_device_get_sysattr_value(input, "name"));
    TouchpadNode node;
    // devnode is copied because its view points into udev's memory, which lives only as long as
    // device.
    node.devnode = std::string(devnode);
    node.id = touchpadID(identity);
    node.builtIn = isBuiltInTouchpad(
        textOf(udev_device_get_property_value(device, "ID_INPUT_TOUCHPAD_INTEGRATION")),
        identity.bus);
    return node;
}

// Returns an empty list on any udev failure. touchpadOf still filters the matches, so a touchpad
// entry without an event node is dropped.
std::vector<TouchpadNode> findTouchpads() {
    std::vector<TouchpadNode> nodes;
    const UdevPointer<udev> context(udev_new());
    if (!context)
        return nodes;
    const UdevPointer<udev_enumerate> enumerate(udev_enumerate_new(context.get()));
    if (!enumerate || udev_enumerate_add_match_subsystem(enumerate.get(), "input") < 0 ||
        udev_enumerate_add_match_property(enumerate.get(), "ID_INPUT_TOUCHPAD", "1") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return nodes;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
        const UdevPointer<udev_device> device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!device)
            continue;
        if (auto node = touchpadOf(device.get()))
            nodes.push_back(std::move(*node));
    }
    return nodes;
}

Device* openTouchpad(const TouchpadNode& node, const QuirksDatabase& quirks, int* error) {
    // The reason is logged by the caller, once for the whole list.
    const int fd = ::open(node.devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error != nullptr)
            *error = errno;
        return nullptr;
    }
    libevdev* device = nullptr;
    // rc is a negative errno, hence the negation.
    if (const int rc = libevdev_new_from_fd(fd, &device); rc < 0) {
        if (error != nullptr)
            *error = -rc;
        ::close(fd);
        return nullptr;
    }
    // profileOf yields either a profile or a refusal text. A refusal is logged here and leaves
    // error unset, so the caller does not list the node as refused.
    auto profiled = profileOf(device, quirks.lookup(quirksMatchOf(device, machineModalias())));
    if (const auto* refusal = std::get_if<std::string>(&profiled)) {
        logInfo("skipping touchpad " + node.devnode + ": " + *refusal);
        libevdev_free(device);
        ::close(fd);
        return nullptr;
    }
    const TouchpadProfile& profile = std::get<TouchpadProfile>(profiled);
    // Frames and heartbeats share CLOCK_MONOTONIC; where the kernel cannot
    // stamp events on it, the reader stamps them itself.
    const bool monotonic = libevdev_set_clock_id(device, CLOCK_MONOTONIC) == 0;
    // width and height are divided by 100 for the log, so 10500 appears as 105 mm.
    if (profile.sizeSource == TouchpadProfile::SizeSource::assumed)
        logInfo("touchpad " + node.devnode + " tells no size; taken for " +
                std::to_string(profile.width / 100) + " x " + std::to_string(profile.height / 100) +
                " mm");

    DeviceProperties properties;
    properties.id = node.id;
    properties.builtIn = node.builtIn;
    properties.width = profile.width;
    properties.height = profile.height;
    return new Device(properties,
                      std::make_unique<EvdevSource>(fd, device, profile.axes, monotonic));
}

} // namespace lumaret::multitouch
