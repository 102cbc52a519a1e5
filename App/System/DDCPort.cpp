/*
 * Carries DDC/CI messages to one external display over the I2C adapters of its connector, and
 * builds those ports from the displays that are online. match() probes each connector's adapters
 * and keeps the ones that open. write() and read() wrap Set and Get VCP packets in framebuffer
 * packets and try the kept buses in order, while pace() keeps per-bus spacing in lastMessage_
 * across calls. info() turns an online display's connector and EDID into a match record.
 */
#include "App/System/DDCPort.h"

#include "Platform/EventLog/EventLog.h"
#include "Platform/Sysfs/DrmConnectors.h"
#include "Platform/Sysfs/Edid.h"

#include <array>

namespace lumaret {

namespace {

// Two uppercase hex digits per byte, separated by single spaces: {0x0A, 0xFF} becomes "0A FF", and
// no bytes give an empty string.
std::string hexBytes(std::span<const std::uint8_t> bytes) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

// Logs nothing when no event log is installed.
void logWrite(const std::string& bus, std::span<const std::uint8_t> bytes) {
    if (const auto log = EventLog::shared())
        log->append({{"type", "ddc"}, {"bus", bus}, {"bytes", hexBytes(bytes)}});
}

} // namespace

DDCPort::DDCPort(std::uint32_t display, std::string connector, std::vector<std::string> buses,
                 std::shared_ptr<I2CAdapters> adapters, std::shared_ptr<Sleeper> sleeper)
    : display_(display), connector_(std::move(connector)), buses_(std::move(buses)),
      adapters_(std::move(adapters)), sleeper_(std::move(sleeper)) {}

// Opens the bus afresh for every message, addressed to the DDC chip; a null result means the
// adapter did not open, and callers skip it.
std::unique_ptr<I2CBus> DDCPort::open(const std::string& bus) {
    return adapters_->open(bus, DDC::chipAddress);
}

// The first message on a bus goes at once. Otherwise, with the last message at 0 ms and now at 30
// ms, it sleeps 20 ms to reach the 50 ms spacing. The time stored is taken after any sleep, so
// spacing counts from when this message goes.
void DDCPort::pace(const std::string& bus) {
    const auto last = lastMessage_.find(bus);
    if (last != lastMessage_.end()) {
        const auto due = last->second + messageSpacing;
        const auto now = sleeper_->now();
        if (now < due)
            sleeper_->sleepFor(due - now);
    }
    lastMessage_[bus] = sleeper_->now();
}

bool DDCPort::send(I2CBus& bus, const std::string& name, std::span<const std::uint8_t> bytes) {
    pace(name);
    return bus.write(bytes);
}

// Each pass sleeps 12 ms, then offers the message to the buses in order until one takes it. The
// break leaves only the bus loop, so the next pass starts over from the first bus. Every attempt
// is logged, whether it is taken or not.
bool DDCPort::write(std::uint8_t vcp, std::uint16_t value) {
    const auto message = DDC::framebufferPacket(DDC::setPacket(vcp, value));
    bool accepted = false;
    // The second pass runs even after a first success: displays that drop a
    // message now and then still get it.
    for (int pass = 0; pass < writePasses; ++pass) {
        sleeper_->sleepFor(passPause);
        sleeper_->sleepFor(fillPause);
        for (const auto& name : buses_) {
            const auto bus = open(name);
            if (!bus)
                continue;
            logWrite(name, message);
            if (send(*bus, name, message)) {
                accepted = true;
                break;
            }
        }
    }
    return accepted;
}

std::optional<DDC::Reading> DDCPort::read(std::uint8_t vcp) {
    const auto request = DDC::framebufferPacket(DDC::getPacket(vcp));
    // Each attempt waits 10 ms, sends the request, waits 40 ms and reads a fixed-length reply; a
    // bus that does not open, send or reply passes the turn to the next bus.
    for (int attempt = 0; attempt < readAttempts; ++attempt) {
        sleeper_->sleepFor(passPause);
        for (const auto& name : buses_) {
            const auto bus = open(name);
            if (!bus || !send(*bus, name, request))
                continue;
            sleeper_->sleepFor(replyDelay);
            std::array<std::uint8_t, DDC::replyLength> reply{};
            if (!bus->read(reply))
                continue;
            // A bus that answered decides this attempt, valid or not.
            if (const auto reading = DDC::parseReply(reply))
                return reading;
            // An invalid reply ends this attempt, and the next attempt starts again from the first
            // bus.
            break;
        }
    }
    return std::nullopt;
}

std::map<std::uint32_t, std::shared_ptr<DDCPort>>
DDCPort::match(const std::vector<DDCMatch::Display>& displays) {
    std::map<std::uint32_t, std::shared_ptr<DDCPort>> ports;
    // With no displays, the shared directory, adapters and sleeper are not fetched.
    if (displays.empty())
        return ports;
    const auto directory = DisplayDirectory::shared();
    const auto adapters = I2CAdapters::shared();
    const auto sleeper = Sleeper::shared();
    for (const auto& display : displays) {
        const auto online = directory->display(display.id);
        if (!online)
            continue;
        std::vector<std::string> usable;
        for (const auto& adapter : online->connector.adapters) {
            // Probing only: the opened bus is closed again at once, and write() and read() reopen
            // it for each message.
            if (adapters->open(adapter, DDC::chipAddress))
                usable.push_back(adapter);
        }
        // A display with no adapter that opens gets no port, so it is missing from the result.
        if (usable.empty())
            continue;
        ports[display.id] = std::make_shared<DDCPort>(display.id, online->connector.name,
                                                      std::move(usable), adapters, sleeper);
    }
    return ports;
}

std::optional<DDCMatch::Display> DDCPort::info(std::uint32_t id) {
    if (const auto online = DisplayDirectory::shared()->display(id))
        return info(*online);
    return DDCMatch::Display{.id = id};
}

std::optional<DDCMatch::Display> DDCPort::info(const OnlineDisplay& display) {
    // Virtual connectors give no record, so they are never matched.
    if (DrmConnectors::isVirtualType(display.connector.type))
        return std::nullopt;
    DDCMatch::Display record{.id = display.id};
    record.ioDisplayLocation = display.connector.shortName();
    const auto edid = Edid::parse(display.connector.edid);
    // Without a parsable EDID the record still carries the id and the connector's short name.
    if (!edid)
        return record;
    record.vendorID = edid->vendor;
    record.productID = edid->product;
    record.weekOfManufacture = edid->week;
    record.yearOfManufacture = edid->year;
    record.horizontalImageSize = edid->widthMM;
    record.verticalImageSize = edid->heightMM;
    record.productName = edid->name;
    record.serialNumber = edid->serial;
    return record;
}

} // namespace lumaret
