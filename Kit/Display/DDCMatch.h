#pragma once

// Pairs displays with the display services that drive them, by how much of
// their identification agrees.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumaret::DDCMatch {

// Scores are walked down from here when assigning.
inline constexpr int maxScore = 20;

// What is known about one display. Image sizes in millimetres, the year as a
// calendar year.
struct Display {
    std::uint32_t id = 0;
    std::optional<std::int64_t> vendorID = std::nullopt;
    std::optional<std::int64_t> productID = std::nullopt;
    std::optional<std::int64_t> weekOfManufacture = std::nullopt;
    std::optional<std::int64_t> yearOfManufacture = std::nullopt;
    std::optional<std::int64_t> horizontalImageSize = std::nullopt;
    std::optional<std::int64_t> verticalImageSize = std::nullopt;
    std::optional<std::string> ioDisplayLocation = std::nullopt;
    std::optional<std::string> productName = std::nullopt;
    std::optional<std::int64_t> serialNumber = std::nullopt;

    bool operator==(const Display&) const = default;
};

// One display service to be matched. `edidUUID` is the service's EDID
// identifier as hexadecimal text; a `serialNumber` of 0 means none reported.
struct Service {
    int index = 0;
    std::string edidUUID = {};
    std::string ioDisplayLocation = {};
    std::string productName = {};
    std::int64_t serialNumber = 0;
    bool isExternal = false;

    bool operator==(const Service&) const = default;
};

// 0...16: one per agreeing identification piece, 10 for the same location, one
// each for the same product name (ignoring ASCII case) and serial number.
int score(const Display& display, const Service& service);

// Display id to service index, best scores first; each service goes to at most
// one display, and a score of 0 never pairs.
std::map<std::uint32_t, int> assign(const std::vector<Display>& displays,
                                    const std::vector<Service>& services);

} // namespace lumaret::DDCMatch
