#include "Platform/Multitouch/EvdevTouchpads.h"

#include "Platform/Multitouch/DeviceIdentity.h"
#include "Platform/Multitouch/EvdevFrameAssembler.h"
#include "Platform/Multitouch/LibraryLog.h"

#include <libevdev/libevdev.h>
#include <libudev.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <system_error>

namespace lumaret::multitouch {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto heartbeatInterval = std::chrono::milliseconds(10);

double secondsOf(Clock::time_point time) {
    // steady_clock is CLOCK_MONOTONIC, the clock of the events and of every frame.
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <class T> using UdevPointer = std::unique_ptr<T, UdevDeleter>;

std::string_view textOf(const char* text) {
    return text ? std::string_view(text) : "";
}

std::uint16_t hexAttribute(udev_device* device, const char* name) {
    const char* text = udev_device_get_sysattr_value(device, name);
    return text ? static_cast<std::uint16_t>(std::strtoul(text, nullptr, 16)) : 0;
}

std::optional<std::int32_t> hundredthsOf(const input_absinfo* axis) {
    // A resolution of 0 means the device does not know its size.
    if (axis == nullptr || axis->resolution <= 0 || axis->maximum <= axis->minimum)
        return std::nullopt;
    const double mm = (static_cast<double>(axis->maximum) - axis->minimum) / axis->resolution;
    return static_cast<std::int32_t>(std::lround(mm * 100));
}

AxisRange rangeOf(const input_absinfo* axis) {
    if (axis == nullptr)
        return {};
    return {axis->minimum, axis->maximum, axis->resolution};
}

class EvdevSource final : public FrameSource {
public:
    EvdevSource(int fd, libevdev* device) : fd_(fd), device_(device) {
        axes_.x = rangeOf(libevdev_get_abs_info(device_, ABS_MT_POSITION_X));
        axes_.y = rangeOf(libevdev_get_abs_info(device_, ABS_MT_POSITION_Y));
        if (libevdev_has_event_code(device_, EV_ABS, ABS_MT_TOUCH_MAJOR))
            axes_.touchMajor = rangeOf(libevdev_get_abs_info(device_, ABS_MT_TOUCH_MAJOR));
        axes_.slotCount = libevdev_get_num_slots(device_);
    }
    ~EvdevSource() override {
        libevdev_free(device_);
        ::close(fd_);
    }

    void run(int stopFd, const Emit& emit) override {
        EvdevFrameAssembler assembler(axes_);
        Clock::time_point lastSent = Clock::now();
        const auto send = [&](const ContactFrame& frame) {
            emit(frame);
            lastSent = Clock::now();
        };
        // Fingers already on the pad start as new contacts.
        const auto slots = snapshot();
        for (const SlotSnapshot& slot : slots)
            if (slot.trackingID >= 0) {
                send(assembler.resync(slots, secondsOf(Clock::now())));
                break;
            }

        for (;;) {
            pollfd fds[2] = {{stopFd, POLLIN, 0}, {fd_, POLLIN, 0}};
            timespec timeout{};
            timespec* wait = nullptr;
            if (assembler.anyDown()) {
                // evdev is silent while a finger rests; the frame repeats instead.
                const auto left =
                    std::max(Clock::duration::zero(), lastSent + heartbeatInterval - Clock::now());
                const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                timeout.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
                timeout.tv_nsec = static_cast<long>(ns % 1'000'000'000);
                wait = &timeout;
            }
            if (::ppoll(fds, 2, wait, nullptr) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[0].revents != 0)
                return;
            const bool gone = ((fds[1].revents & POLLIN) && !readEvents(assembler, send)) ||
                              (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL));
            if (gone) {
                // Unplugged: no more frames, not even heartbeats, until the stop.
                waitForStop(stopFd);
                return;
            }
            if (assembler.anyDown() && Clock::now() >= lastSent + heartbeatInterval)
                if (const auto beat = assembler.heartbeat(secondsOf(Clock::now())))
                    send(*beat);
        }
    }

private:
    // Reads what is queued; false when the device has gone.
    template <class Send> bool readEvents(EvdevFrameAssembler& assembler, const Send& send) {
        for (;;) {
            input_event event{};
            const int rc = libevdev_next_event(device_, LIBEVDEV_READ_FLAG_NORMAL, &event);
            if (rc == LIBEVDEV_READ_STATUS_SUCCESS) {
                if (const auto frame = assembler.feed(event))
                    send(*frame);
            } else if (rc == LIBEVDEV_READ_STATUS_SYNC) {
                // Events were dropped: libevdev has the device's state again;
                // take it as a whole rather than its deltas.
                assembler.feed(event);
                while (libevdev_next_event(device_, LIBEVDEV_READ_FLAG_SYNC, &event) ==
                       LIBEVDEV_READ_STATUS_SYNC) {
                }
                send(assembler.resync(snapshot(), secondsOf(Clock::now())));
            } else if (rc == -EAGAIN) {
                return true;
            } else if (rc != -EINTR) {
                return false;
            }
        }
    }

    static void waitForStop(int stopFd) {
        pollfd stop{stopFd, POLLIN, 0};
        while (::poll(&stop, 1, -1) < 0 && errno == EINTR) {
        }
    }

    std::vector<SlotSnapshot> snapshot() const {
        std::vector<SlotSnapshot> slots(static_cast<std::size_t>(std::max(axes_.slotCount, 0)));
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const auto slot = static_cast<unsigned>(i);
            slots[i].trackingID = libevdev_get_slot_value(device_, slot, ABS_MT_TRACKING_ID);
            slots[i].x = libevdev_get_slot_value(device_, slot, ABS_MT_POSITION_X);
            slots[i].y = libevdev_get_slot_value(device_, slot, ABS_MT_POSITION_Y);
            slots[i].touchMajor = libevdev_get_slot_value(device_, slot, ABS_MT_TOUCH_MAJOR);
            slots[i].toolType = libevdev_get_slot_value(device_, slot, ABS_MT_TOOL_TYPE);
        }
        return slots;
    }

    int fd_;
    libevdev* device_;
    TouchpadAxes axes_;
};

bool isMultitouchPad(const libevdev* device) {
    return libevdev_has_event_code(device, EV_ABS, ABS_MT_SLOT) &&
           libevdev_has_event_code(device, EV_ABS, ABS_MT_TRACKING_ID) &&
           libevdev_has_event_code(device, EV_ABS, ABS_MT_POSITION_X) &&
           libevdev_has_event_code(device, EV_ABS, ABS_MT_POSITION_Y) &&
           !libevdev_has_property(device, INPUT_PROP_SEMI_MT) && libevdev_get_num_slots(device) > 0;
}

} // namespace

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
    node.devnode = std::string(devnode);
    node.id = touchpadID(identity);
    node.builtIn = isBuiltInTouchpad(
        textOf(udev_device_get_property_value(device, "ID_INPUT_TOUCHPAD_INTEGRATION")),
        identity.bus);
    return node;
}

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

Device* openTouchpad(const TouchpadNode& node) {
    const int fd = ::open(node.devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        logError("cannot read touchpad " + node.devnode + ": " +
                 std::generic_category().message(errno));
        return nullptr;
    }
    libevdev* device = nullptr;
    if (libevdev_new_from_fd(fd, &device) < 0) {
        logError("cannot read touchpad " + node.devnode);
        ::close(fd);
        return nullptr;
    }
    if (!isMultitouchPad(device)) {
        logInfo("skipping touchpad " + node.devnode + ": no multitouch slots");
        libevdev_free(device);
        ::close(fd);
        return nullptr;
    }
    libevdev_set_clock_id(device, CLOCK_MONOTONIC);

    DeviceProperties properties;
    properties.id = node.id;
    properties.builtIn = node.builtIn;
    const auto width = hundredthsOf(libevdev_get_abs_info(device, ABS_MT_POSITION_X));
    const auto height = hundredthsOf(libevdev_get_abs_info(device, ABS_MT_POSITION_Y));
    if (width && height) {
        properties.width = width;
        properties.height = height;
    }
    return new Device(properties, std::make_unique<EvdevSource>(fd, device));
}

} // namespace lumaret::multitouch
