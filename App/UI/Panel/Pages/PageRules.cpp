/*
 * Widget-free rules behind the panel pages, so each can be tested alone: hover tracking across
 * rows, lookups and writes of edge and corner actions, the mapping between slider positions and
 * speed or haptic strength, and the build's about lines. Most are stateless functions over values.
 * The exception is the Preview seam, a process-wide static that setStrengthIndex consults before
 * falling back to the shared trackpad actuator, and that tests clear with resetPreviewForTesting.
 */
#include "App/UI/Panel/Pages/PageRules.h"

#include "App/DataFile.h"
#include "App/Haptics.h"
#include "App/Preferences.h"
#include "Kit/Touch/TrackpadActuator.h"


#include <algorithm>
#include <cmath>

namespace lumaret {

std::optional<PadRegion> RowHover::next(const std::optional<PadRegion>& current,
                                        PadRegion region, bool entering) {
    // An enter always takes over, even while another row's region is still held.
    if (entering)
        return region;
    // A leave from a row other than the current one is stale and ignored: with B current, a late
    // leave from A keeps B.
    if (current == region)
        return std::nullopt;
    return current;
}

SlideAction MainPageRules::current(const ActionLayout& layout, Edge edge) {
    const auto it = layout.edges.find(edge);
    return it != layout.edges.end() ? it->second : SlideAction::none;
}

CornerAction MainPageRules::current(const ActionLayout& layout, Corner corner) {
    const auto it = layout.corners.find(corner);
    return it != layout.corners.end() ? it->second : CornerAction::none;
}

LumaretSettings MainPageRules::choosing(LumaretSettings settings, Edge edge, SlideAction action) {
    // operator[] inserts or overwrites; the settings arrive by value, so the caller's own record
    // is untouched.
    settings.layout.edges[edge] = action;
    return settings;
}

LumaretSettings MainPageRules::choosing(LumaretSettings settings, Corner corner,
                                        CornerAction action) {
    settings.layout.corners[corner] = action;
    return settings;
}

double FeelPageRules::speedForPosition(int position) {
    constexpr auto range = LumaretSettings::slideSpeedRange;
    // The ends are the range's own bounds, not a sum that may miss them by a bit.
    if (position <= 0)
        return range.lowerBound;
    // Positions past either end clamp to the bound itself.
    if (position >= speedSteps)
        return range.upperBound;
    // Linear in between: position 1050 of 2100 gives exactly the middle of the range.
    return range.lowerBound +
           (range.upperBound - range.lowerBound) * double(position) / double(speedSteps);
}

int FeelPageRules::positionForSpeed(double speed) {
    constexpr auto range = LumaretSettings::slideSpeedRange;
    // NaN or an infinity maps to position 0, the lower end.
    if (!std::isfinite(speed))
        return 0;
    const double t = (speed - range.lowerBound) / (range.upperBound - range.lowerBound);
    // Clamping first means a speed above the upper bound gives 2100; lround rounds halves away
    // from zero.
    return static_cast<int>(std::lround(std::clamp(t, 0.0, 1.0) * speedSteps));
}

double FeelPageRules::strengthIndex(const LumaretSettings& settings) {
    const auto& cases = allCases<HapticStrength>();
    const auto it = std::find(cases.begin(), cases.end(), settings.hapticStrength);
    // A stored strength absent from allCases would give cases.size(), one past the last index.
    return double(it - cases.begin());
}

HapticStrength FeelPageRules::strengthFor(double value) {
    const auto& cases = allCases<HapticStrength>();
    const double last = double(cases.size() - 1);
    // NaN or an infinity selects the first strength; 1.5 rounds to 2.
    const double rounded = std::isfinite(value) ? std::round(value) : 0.0;
    // Clamping keeps the index valid: with three strengths a value of 7 selects index 2.
    return cases[static_cast<std::size_t>(std::clamp(rounded, 0.0, last))];
}

FeelPageRules::Preview& FeelPageRules::preview() {
    // Function-local static: built on first use and shared by every caller and test.
    static Preview preview;
    return preview;
}

void FeelPageRules::resetPreviewForTesting() {
    preview() = Preview{};
}

void FeelPageRules::setStrengthIndex(Preferences& prefs, double value) {
    const HapticStrength strength = strengthFor(value);
    // Dragging within one rounding band, say from 0.6 to 1.4, stays on index 1, so nothing is
    // rewritten and no tick repeats.
    if (strength == prefs.settings().hapticStrength)
        return;
    LumaretSettings settings = prefs.settings();
    settings.hapticStrength = strength;
    prefs.setSettings(std::move(settings));

    const std::int32_t id = Haptics::actuation(strength);
    const Preview& seams = preview();
    // A set actuate seam replaces the hardware call entirely.
    const bool ticked = seams.actuate ? seams.actuate(id, Haptics::device)
                                      : TrackpadActuator::shared().actuate(id, Haptics::device);
    // levelChange runs only when no tick played and the seam is set.
    if (!ticked && seams.levelChange)
        seams.levelChange();
}

std::string AboutInfo::version(const std::optional<std::string>& shortVersion,
                               const std::optional<std::string>& build) {
    // With both parts missing the line reads "? (?)".
    return shortVersion.value_or("?") + " (" + build.value_or("?") + ")";
}

namespace {

std::optional<std::string> nonEmpty(const char* text) {
    // A null or empty compiled-in value counts as missing.
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    return std::string(text);
}

} // namespace

std::string AboutInfo::version() {
    return version(nonEmpty(LUMARET_VERSION), nonEmpty(LUMARET_BUILD_NUMBER));
}

std::optional<std::string> AboutInfo::rights() {
    return nonEmpty(LUMARET_RIGHTS);
}

std::optional<std::string> AboutInfo::noticesPath() {
    const QString path = installedDataFile(QStringLiteral("THIRD-PARTY-NOTICES.txt"));
    // An empty path means the file was not found among the installed data.
    if (path.isEmpty())
        return std::nullopt;
    return path.toStdString();
}

} // namespace lumaret
