/*
 * Derives a 64-bit touchpad identifier by hashing its identity fields with FNV-1a, and decides
 * whether a touchpad counts as built in.
 */
#include "Platform/Multitouch/DeviceIdentity.h"

#include <linux/input.h>

namespace lumaret::multitouch {

namespace {
constexpr std::uint64_t fnvOffset = 14695981039346656037ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

void mix(std::uint64_t& hash, std::string_view bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= fnvPrime;
    }
    // A separator, so that ("ab", "c") and ("a", "bc") differ.
    hash ^= 0xFFu;
    hash *= fnvPrime;
}

void mix(std::uint64_t& hash, std::uint16_t value) {
    // Low byte first, so the hash does not depend on the host's byte order.
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    mix(hash, std::string_view(bytes, 2));
}
} // namespace

std::uint64_t touchpadID(const TouchpadIdentity& identity) {
    std::uint64_t hash = fnvOffset;
    mix(hash, identity.path);
    mix(hash, identity.bus);
    mix(hash, identity.vendor);
    mix(hash, identity.product);
    mix(hash, identity.uniq);
    mix(hash, identity.name);
    // Zero is never returned, since a hash of 0 is mapped to 1.
    return hash == 0 ? 1 : hash;
}

bool isBuiltInTouchpad(std::string_view integration, std::uint16_t bus) {
    if (integration == "internal")
        return true;
    if (integration == "external")
        return false;
    // With no integration hint either way, the bus decides: i8042, I2C, host, SPI and RMI buses
    // count as built in.
    switch (bus) {
    case BUS_I8042:
    case BUS_I2C:
    case BUS_HOST:
    case BUS_SPI:
    case BUS_RMI:
        return true;
    default:
        return false;
    }
}

} // namespace lumaret::multitouch
