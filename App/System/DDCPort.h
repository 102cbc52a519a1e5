#pragma once

#include "Kit/Display/DDC.h"
#include "Kit/Display/DDCMatch.h"
#include "Platform/I2C/I2CAdapters.h"
#include "Platform/I2C/Sleeper.h"
#include "Platform/Sysfs/DisplayDirectory.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumaret {

// One external display's DDC/CI channel: the I2C adapters its connector links
// to. write() and read() block for tens of milliseconds and run only on the
// DDC queue, one exchange at a time; a port is shared by the registry and the
// writes waiting for it.
class DDCPort final {
public:
    // Pauses of an exchange. The first two come before every message; DDC/CI
    // wants 40 ms between a request and its reply, and at most one message per
    // 50 ms on one bus (20 a second).
    static constexpr std::chrono::milliseconds passPause{10};
    static constexpr std::chrono::milliseconds fillPause{2};
    static constexpr std::chrono::milliseconds replyDelay{40};
    static constexpr std::chrono::milliseconds messageSpacing{50};
    static constexpr int writePasses = 2;
    static constexpr int readAttempts = 3;

    DDCPort(std::uint32_t display, std::string connector, std::vector<std::string> buses,
            std::shared_ptr<I2CAdapters> adapters = I2CAdapters::shared(),
            std::shared_ptr<Sleeper> sleeper = Sleeper::shared());

    std::uint32_t display() const { return display_; }
    const std::string& connector() const { return connector_; }
    // The adapters that opened when the port was made, in the connector's order.
    const std::vector<std::string>& buses() const { return buses_; }

    // Sends Set VCP Feature in two passes (both always run); true when a bus
    // took the message in either.
    bool write(std::uint8_t vcp, std::uint16_t value);
    // Get VCP Feature, up to three attempts; nothing without a valid reply.
    std::optional<DDC::Reading> read(std::uint8_t vcp);

    // A port for each display whose connector links to an adapter that opens;
    // a later record with the same id replaces the earlier port. Blocking.
    static std::map<std::uint32_t, std::shared_ptr<DDCPort>>
    match(const std::vector<DDCMatch::Display>& displays);
    // What the display tells of itself (its EDID) and where it is attached
    // (the connector's name); nothing for a virtual connector. Only the id when
    // the display is gone, no EDID facts when its EDID cannot be read.
    static std::optional<DDCMatch::Display> info(std::uint32_t id);
    static std::optional<DDCMatch::Display> info(const OnlineDisplay& display);

private:
    std::unique_ptr<I2CBus> open(const std::string& bus);
    // Waits until the bus may take the next message.
    void pace(const std::string& bus);
    bool send(I2CBus& bus, const std::string& name, std::span<const std::uint8_t> bytes);

    const std::uint32_t display_;
    const std::string connector_;
    const std::vector<std::string> buses_;
    const std::shared_ptr<I2CAdapters> adapters_;
    const std::shared_ptr<Sleeper> sleeper_;
    // DDC queue only.
    std::map<std::string, Sleeper::Clock::time_point> lastMessage_;
};

} // namespace lumaret
