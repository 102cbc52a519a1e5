/*
 * Classifies an enumerated multitouch device by its family ID and formats the line logged for it.
 */
#include "Kit/Touch/TrackpadInfo.h"

#include <charconv>

namespace lumaret {

bool TrackpadInfo::isMagicMouse() const {
    // A device without a family ID never matches magicMouseFamilies.
    if (!familyID)
        return false;
    for (std::int64_t family : magicMouseFamilies)
        if (*familyID == family)
            return true;
    return false;
}

namespace {
// "%.1f" without the process locale: a locale could print "157,8".
std::string oneDecimal(double value) {
    // Large enough for any finite double in fixed notation, whose integer part has at most 309
    // digits.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    return std::string(buffer, result.ptr);
}
} // namespace

std::string TrackpadInfo::description() const {
    std::string text = isMagicMouse() ? "magic mouse" : "trackpad";
    text += ' ';
    text += std::to_string(id);
    text += isBuiltIn ? " built-in " : " external ";
    // Without a width the text reads "size unknown", e.g. "trackpad 7 external size unknown"; a
    // width without a height prints the height as 0.0.
    if (!widthMM)
        text += "size unknown";
    else
        text += oneDecimal(*widthMM) + " x " + oneDecimal(heightMM.value_or(0.0)) + " mm";
    if (familyID)
        text += " family " + std::to_string(*familyID);
    return text;
}

} // namespace lumaret
