// libFuzzer target for the DDC/CI reply parser, built by fuzz/run. Whatever
// bytes a display (or a broken bus) hands back, parsing must neither crash nor
// accept a reply that is not well-formed, and the scale must stay in range.

#include "Kit/Display/DDC.h"
#include "Kit/Display/DDCScale.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

void checkReply(std::span<const std::uint8_t> reply) {
    using namespace lumaret;
    const auto reading = DDC::parseReply(reply);
    if (!reading)
        return;
    std::uint8_t sum = 0;
    for (std::uint8_t byte : reply)
        sum ^= byte;
    if (reply.size() != static_cast<std::size_t>(DDC::replyLength) || sum != 0x50 ||
        reply[2] != 0x02 || reply[3] != 0x00 || reading->max == 0)
        std::abort();
    const double level = DDCScale::level(*reading);
    if (!(level >= 0 && level <= 1))
        std::abort();
    if (DDCScale::value(level, reading->max) > DDCScale::usableMax(reading->max))
        std::abort();
}

// Any level a caller may pass, NaN and infinities included, against any maximum.
void checkScale(std::span<const std::uint8_t> bytes) {
    using namespace lumaret;
    if (bytes.size() < sizeof(double) + 2)
        return;
    double level;
    std::memcpy(&level, bytes.data(), sizeof level);
    const auto max = static_cast<std::uint16_t>(bytes[sizeof level] << 8 | bytes[sizeof level + 1]);
    if (DDCScale::value(level, max) > DDCScale::usableMax(max))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    checkReply(bytes);
    checkScale(bytes);
    return 0;
}
