#include "Platform/Input/UinputEventPoster.h"

#include "Platform/Input/DeviceRoot.h"

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input-event-codes.h>
#include <linux/input.h>
#include <unistd.h>

namespace lumaret {

std::string UinputEventPoster::devicePath() {
    return lumaret::devicePath(deviceName);
}

struct UinputEventPoster::Device {
    int fd = -1;
    libevdev_uinput* uinput = nullptr;

    ~Device() {
        if (uinput != nullptr)
            libevdev_uinput_destroy(uinput);
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// Vendor and product numbers of our virtual devices; a bus of its own tells
// our other input readers to skip them.
constexpr int virtualVendor = 0x4c75;
constexpr int keyboardProduct = 0x0001;
constexpr int wheelProduct = 0x0002;

} // namespace

std::unique_ptr<UinputEventPoster> UinputEventPoster::create() {
    auto keyboard = makeDevice("Lumaret virtual keyboard", keyboardProduct, [](libevdev* dev) {
        libevdev_enable_event_type(dev, EV_KEY);
        for (std::uint16_t key : InputTranslator::keyboardKeys())
            libevdev_enable_event_code(dev, EV_KEY, key, nullptr);
    });
    if (!keyboard)
        return nullptr;
    // The desktop treats a device as a pointer (and reads its wheel) only
    // when it also has motion and a button.
    auto wheel = makeDevice("Lumaret virtual wheel", wheelProduct, [](libevdev* dev) {
        libevdev_enable_event_type(dev, EV_REL);
        for (unsigned code : {REL_X, REL_Y, REL_HWHEEL, REL_HWHEEL_HI_RES})
            libevdev_enable_event_code(dev, EV_REL, code, nullptr);
        libevdev_enable_event_type(dev, EV_KEY);
        libevdev_enable_event_code(dev, EV_KEY, BTN_LEFT, nullptr);
    });
    if (!wheel)
        return nullptr;
    return std::unique_ptr<UinputEventPoster>(
        new UinputEventPoster(std::move(keyboard), std::move(wheel)));
}

std::unique_ptr<UinputEventPoster::Device>
UinputEventPoster::makeDevice(const char* name, int product,
                              const std::function<void(libevdev*)>& declare) {
    auto device = std::make_unique<Device>();
    device->fd = ::open(devicePath().c_str(), O_RDWR | O_CLOEXEC);
    if (device->fd < 0)
        return nullptr;
    libevdev* dev = libevdev_new();
    if (dev == nullptr)
        return nullptr;
    libevdev_set_name(dev, name);
    libevdev_set_id_bustype(dev, BUS_VIRTUAL);
    libevdev_set_id_vendor(dev, virtualVendor);
    libevdev_set_id_product(dev, product);
    declare(dev);
    const int rc = libevdev_uinput_create_from_device(dev, device->fd, &device->uinput);
    libevdev_free(dev);
    if (rc != 0) {
        device->uinput = nullptr;
        return nullptr;
    }
    return device;
}

UinputEventPoster::UinputEventPoster(std::unique_ptr<Device> keyboard,
                                     std::unique_ptr<Device> wheel)
    : keyboard_(std::move(keyboard)), wheel_(std::move(wheel)) {}

UinputEventPoster::~UinputEventPoster() = default;

void UinputEventPoster::post(const SystemDefinedEvent& event) {
    write(*keyboard_, translator_.keyboard(event));
}

void UinputEventPoster::post(const KeyboardEvent& event) {
    write(*keyboard_, translator_.keyboard(event));
}

void UinputEventPoster::post(const ScrollWheelEvent& event) {
    write(*wheel_, translator_.wheel(event));
}

void UinputEventPoster::write(Device& device, const LinuxInputEvents& events) {
    // A write that fails is dropped like an event that could not be built.
    for (const auto& event : events)
        libevdev_uinput_write_event(device.uinput, event.type, event.code, event.value);
}

} // namespace lumaret
