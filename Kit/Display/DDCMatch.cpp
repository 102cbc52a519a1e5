/*
 * Scores how well each display's identification agrees with each display service, then pairs them
 * greedily from the best score down. A score adds one for each EDID piece found at its expected
 * offset in the service's hexadecimal identifier, ten for an equal location, and one each for an
 * equal product name and serial number. The assigner sorts every positive pair into a bucket by
 * score and walks the buckets downwards, taking a pair only while both its display and its service
 * are still free.
 */
#include "Kit/Display/DDCMatch.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>
#include <utility>

namespace lumaret::DDCMatch {

namespace {

// Two uppercase hex digits of the low byte; 0x4C gives "4C".
std::string hexByte(std::int64_t byte) {
    static constexpr std::string_view digits = "0123456789ABCDEF";
    return {digits[(byte >> 4) & 0xF], digits[byte & 0xF]};
}

std::int64_t clampByte(std::int64_t value) {
    return std::clamp<std::int64_t>(value, 0, 255);
}

// The pieces of the display's identification, each with the character offset in
// the service's EDID identifier where it is expected.
std::array<std::pair<std::string, std::size_t>, 4> identificationPieces(const Display& d) {
    const std::int64_t vendor = std::clamp<std::int64_t>(*d.vendorID, 0, 0xFFFF);
    const std::int64_t product = std::clamp<std::int64_t>(*d.productID, 0, 0xFFFF);
    // Compared before subtracting so that no year can overflow.
    const std::int64_t year =
        *d.yearOfManufacture < 1990 ? 0 : clampByte(*d.yearOfManufacture - 1990);
    // Vendor is written high byte first, product low byte first; product 0x1234 gives "3412" at
    // offset 4. Week 12 of 2015 gives "0C19", and 600 mm by 340 mm gives "3C22" (centimetres).
    return {{
        {hexByte(vendor >> 8) + hexByte(vendor & 0xFF), 0},
        {hexByte(product & 0xFF) + hexByte(product >> 8), 4},
        {hexByte(clampByte(*d.weekOfManufacture)) + hexByte(year), 19},
        {hexByte(clampByte(*d.horizontalImageSize / 10)) +
             hexByte(clampByte(*d.verticalImageSize / 10)),
         30},
    }};
}

// The last four characters of the identifier's first offset + 4 characters.
std::string_view window(std::string_view uuid, std::size_t offset) {
    // Offset 0 takes characters 0 to 3. An identifier shorter than offset + 4 gives a window of
    // fewer than four characters, which no four-character piece can equal.
    const std::size_t end = std::min(uuid.size(), offset + 4);
    const std::size_t start = end >= 4 ? end - 4 : 0;
    return uuid.substr(start, end - start);
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool hasIdentification(const Display& d) {
    return d.vendorID && d.productID && d.weekOfManufacture && d.yearOfManufacture &&
           d.horizontalImageSize && d.verticalImageSize;
}

} // namespace

int score(const Display& display, const Service& service) {
    int total = 0;
    if (hasIdentification(display)) {
        // A piece that reads "0000" never counts.
        for (const auto& [piece, offset] : identificationPieces(display))
            if (piece != "0000" && window(service.edidUUID, offset) == piece)
                total += 1;
    }
    if (!service.ioDisplayLocation.empty() &&
        display.ioDisplayLocation == service.ioDisplayLocation)
        total += 10;
    if (!service.productName.empty() && display.productName &&
        asciiLower(*display.productName) == asciiLower(service.productName))
        total += 1;
    // A service serial of 0 means none reported, so it never adds.
    if (service.serialNumber != 0 && display.serialNumber == service.serialNumber)
        total += 1;
    return total;
}

std::map<std::uint32_t, int> assign(const std::vector<Display>& displays,
                                    const std::vector<Service>& services) {
    std::array<std::vector<std::pair<std::uint32_t, int>>, maxScore + 1> buckets;
    for (const Display& display : displays)
        for (const Service& service : services) {
            const int s = score(display, service);
            // Pairs scoring 0 are dropped here.
            if (s > 0 && s <= maxScore)
                buckets[static_cast<std::size_t>(s)].emplace_back(display.id, service.index);
        }

    std::map<std::uint32_t, int> result;
    std::set<int> taken;
    // Within one score, pairs are taken in display order, then service order, so the earlier
    // display wins a tie.
    for (int s = maxScore; s >= 1; --s)
        for (const auto& [id, index] : buckets[static_cast<std::size_t>(s)])
            if (!result.contains(id) && !taken.contains(index)) {
                result.emplace(id, index);
                taken.insert(index);
            }
    return result;
}

} // namespace lumaret::DDCMatch
