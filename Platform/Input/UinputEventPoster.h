#pragma once

#include "Platform/Input/EventPoster.h"
#include "Platform/Input/InputTranslator.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct libevdev;
struct libevdev_uinput;

namespace lumaret {

// Posts events through two uinput devices of our own, a keyboard and a wheel,
// made once when the poster is created.
class UinputEventPoster final : public EventPoster {
public:
    // nullptr when /dev/uinput cannot be opened or a device cannot be made.
    static std::unique_ptr<UinputEventPoster> create();
    ~UinputEventPoster() override;
    UinputEventPoster(const UinputEventPoster&) = delete;
    UinputEventPoster& operator=(const UinputEventPoster&) = delete;

    void post(const SystemDefinedEvent& event) override;
    void post(const KeyboardEvent& event) override;
    void post(const ScrollWheelEvent& event) override;

    // The node's name in the device folder (/dev, or a test's stand-in).
    static constexpr const char* deviceName = "uinput";
    static std::string devicePath();

private:
    struct Device;
    UinputEventPoster(std::unique_ptr<Device> keyboard, std::unique_ptr<Device> wheel);
    static std::unique_ptr<Device> makeDevice(const char* name, int product,
                                              const std::function<void(libevdev*)>& declare);
    static void write(Device& device, const LinuxInputEvents& events);

    std::unique_ptr<Device> keyboard_;
    std::unique_ptr<Device> wheel_;
    InputTranslator translator_;
};

} // namespace lumaret
