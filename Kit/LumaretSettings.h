#pragma once

#include "Kit/Gesture/ActionLayout.h"
#include "Kit/Gesture/AppRule.h"
#include "Kit/Gesture/EdgeSpan.h"
#include "Kit/Gesture/GestureGeometry.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret {

class UserDefaults;

// The closed range of the slide speed factor.
struct SlideSpeedRange {
    double lowerBound;
    double upperBound;
    constexpr bool contains(double v) const { return lowerBound <= v && v <= upperBound; }
};

// The one persisted settings record. A plain value: every edit copies it,
// changes the copy and assigns it back.
struct LumaretSettings {
    static constexpr SlideSpeedRange slideSpeedRange{0.7, 2.8};

    bool enabled = true;
    ActionLayout layout = ActionLayout::standard();
    double slideSpeed = 1.4;
    EdgeWidth edgeWidth = EdgeWidth::medium;
    bool haptics = true;
    HapticStrength hapticStrength = HapticStrength::medium;
    bool holdPointer = true;
    std::vector<AppRule> appRules;
    std::map<Corner, std::string> cornerShortcuts;
    std::map<Edge, EdgeSpan> spans;
    bool magicTrackpad = true;

    bool operator==(const LumaretSettings&) const = default;

    // The recognizer thresholds for one pad under this record, its zones
    // capped to the pad where it is small.
    GestureGeometry geometry(double padWidthMM, double padHeightMM) const;

    // The longest application id, application name and Shortcut name a record
    // keeps, in bytes: they come from outside (desktop entries, file names),
    // and the record must stay far below what the defaults file may hold.
    static constexpr std::size_t longestName = 256;
    // This record with each of those names cut to longestName.
    LumaretSettings withBoundedNames() const;

    // Per-application rules.
    std::vector<AppRule> allAppRules() const;
    ActionLayout effectiveLayout(const std::optional<std::string>& frontmost) const;
    void setRule(const AppRule& rule);
    void removeRule(std::string_view bundleID);

    // The compact JSON form; nothing when the record cannot be encoded (a number
    // that is not finite, a string that is not valid UTF-8).
    std::optional<std::string> encode() const;
    // Reads the JSON form leniently; nothing only when the text is not a JSON object.
    static std::optional<LumaretSettings> decode(std::string_view json);

    // The user-defaults keys whose presence marks an earlier installation.
    static const std::array<std::string, 3>& earlierInstallKeys();

    static LumaretSettings load(const UserDefaults& defaults, const std::string& key,
                                bool keyboardBacklight);
    static LumaretSettings loadAtLaunch(UserDefaults& defaults, const std::string& key,
                                        bool keyboardBacklight);
    // Writes the record; false (and logged) when it could not be encoded or stored,
    // in which case the stored record stays as it was.
    bool save(UserDefaults& defaults, const std::string& key) const;
};

} // namespace lumaret
