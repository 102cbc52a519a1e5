/*
 * Finds the last Xft.dpi entry of an X resource string and turns it into a whole device-pixel
 * scale: dpi() scans the lines for the key, and of() rounds dpi / 96 into 1 to `largest`.
 */
#include "Platform/Overlay/XftScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lumaret {

namespace {

constexpr std::string_view blanks = " \t";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // An empty or all-blank text gives an empty view.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace

std::optional<double> XftScale::dpi(std::string_view resources) {
    std::optional<double> found;
    while (!resources.empty()) {
        const auto end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // Lines are split on '\n' only; a last line without one is still read.
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi")
            continue;
        // A later line overrides an earlier one, as in the resource database.
        const std::string_view value = trimmed(line.substr(colon + 1));
        double number = 0;
        const auto [rest, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        // from_chars must consume the whole value, so "96 dpi" or "+96" is refused; an unusable
        // later line clears an earlier good one.
        const bool usable = error == std::errc{} && rest == value.data() + value.size() &&
                            std::isfinite(number) && number > 0;
        found = usable ? std::optional<double>(number) : std::nullopt;
    }
    return found;
}

int XftScale::of(std::string_view resources) {
    const auto found = dpi(resources);
    if (!found)
        return 1;
    // 144 dpi gives floor(1.5 + 0.5) = 2, 120 gives floor(1.75) = 1, 168 gives 2, and 1000 gives
    // 11, clamped to 8.
    return static_cast<int>(std::clamp(std::floor(*found / 96 + 0.5), 1.0, double(largest)));
}

} // namespace lumaret
