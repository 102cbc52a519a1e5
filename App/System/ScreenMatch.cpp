/*
 * Pairs online displays with the server's screens in three passes that share `pairs` and `taken`:
 * identical EDID base blocks, then DDCMatch scoring over what is left, then a last pairing when
 * exactly one display and one screen remain. displayAt finds the first screen containing the point
 * and returns the display paired with that screen's index.
 */
#include "App/System/ScreenMatch.h"

#include "App/System/DDCPort.h"
#include "Kit/Display/DDCMatch.h"
#include "Platform/Sysfs/Edid.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace lumaret {

namespace {

constexpr std::size_t edidBaseBlock = 128;

// Only the 128-byte base block is compared, so extension blocks do not matter; an EDID shorter
// than that never matches here and falls through to the later passes.
bool sameEdid(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    return a.size() >= edidBaseBlock && b.size() >= edidBaseBlock &&
           std::equal(a.begin(), a.begin() + edidBaseBlock, b.begin());
}

// Servers report the serial as text; only a plain number can be compared with
// the EDID's.
std::int64_t serialNumber(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Anything but a whole non-negative number, or a value out of range, becomes 0: "42" gives 42,
    // while "42a", "" and "-3" give 0.
    if (error != std::errc{} || end != text.data() + text.size() || value < 0)
        return 0;
    return value;
}

DDCMatch::Service service(const ScreenInfo& screen, int index) {
    // The screen's index travels with the service so the matcher's result maps straight back into
    // `screens`.
    return {index,        Edid::uuid(screen.edid),           screen.name,
            screen.model, serialNumber(screen.serialNumber), false};
}

} // namespace

std::map<std::uint32_t, int> ScreenMatch::assign(const std::vector<OnlineDisplay>& displays,
                                                 const std::vector<ScreenInfo>& screens) {
    std::map<std::uint32_t, int> pairs;
    std::set<int> taken;
    for (const auto& display : displays) {
        // `taken` sends two monitors with identical EDIDs to different screens: the second display
        // skips the screen the first already claimed.
        for (int index = 0; index < static_cast<int>(screens.size()); ++index) {
            if (!taken.contains(index) && sameEdid(display.connector.edid, screens[index].edid)) {
                pairs[display.id] = index;
                taken.insert(index);
                break;
            }
        }
    }

    std::vector<DDCMatch::Display> records;
    for (const auto& display : displays) {
        if (pairs.contains(display.id))
            continue;
        // A display without a DDCPort record is left out of the matcher and can only be paired by
        // the last pass.
        if (auto record = DDCPort::info(display))
            records.push_back(std::move(*record));
    }
    std::vector<DDCMatch::Service> services;
    for (int index = 0; index < static_cast<int>(screens.size()); ++index) {
        if (!taken.contains(index))
            services.push_back(service(screens[index], index));
    }
    for (const auto& [id, index] : DDCMatch::assign(records, services)) {
        pairs[id] = index;
        taken.insert(index);
    }

    std::vector<std::uint32_t> leftDisplays;
    for (const auto& display : displays) {
        if (!pairs.contains(display.id))
            leftDisplays.push_back(display.id);
    }
    // Example: three displays and three screens, two pairs found so far, leaving one of each,
    // which are then paired; with two of each left nothing is guessed.
    if (leftDisplays.size() == 1 && screens.size() == taken.size() + 1) {
        for (int index = 0; index < static_cast<int>(screens.size()); ++index) {
            if (!taken.contains(index))
                pairs[leftDisplays.front()] = index;
        }
    }
    return pairs;
}

std::optional<std::uint32_t> ScreenMatch::displayAt(const std::vector<OnlineDisplay>& displays,
                                                    const std::vector<ScreenInfo>& screens,
                                                    std::optional<ScreenPoint> point) {
    if (!point)
        return std::nullopt;
    const auto screen = std::find_if(screens.begin(), screens.end(), [&](const ScreenInfo& s) {
        return s.geometry.contains(*point);
    });
    if (screen == screens.end())
        return std::nullopt;
    const int index = static_cast<int>(screen - screens.begin());
    // assign is run afresh on every call; a point on a screen no display is paired with gives
    // nothing.
    for (const auto& [id, paired] : assign(displays, screens)) {
        if (paired == index)
            return id;
    }
    return std::nullopt;
}

} // namespace lumaret
