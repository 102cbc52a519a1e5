/*
 * Builds the list of online displays a brightness slide could drive, and reads the level one
 * starts from. Each candidate combines the display directory's connector data, the EDID vendor,
 * whether the built-in backlight can be read for that display, whether the pointer is on it, and
 * its DDC state from the shared DDCDisplays registry. startLevel then reads either DDC or the
 * backlight, according to the chosen route.
 */
#include "App/System/Brightness.h"

#include "App/System/DDCDisplays.h"
#include "App/System/ScreenMatch.h"
#include "Platform/Screens/ScreenList.h"
#include "Platform/Sysfs/Backlight.h"
#include "Platform/Sysfs/DisplayDirectory.h"
#include "Platform/Sysfs/Edid.h"
#include "Platform/Sysfs/SysfsRoot.h"

#include <algorithm>

namespace lumaret {

namespace {

// The built-in panel's backlight belongs to the connector it hangs under; one
// that hangs under no connector (a firmware interface) belongs to the first
// built-in display.
bool backlightBelongsTo(const BacklightDevice& backlight, const OnlineDisplay& display,
                        const std::vector<OnlineDisplay>& displays) {
    if (!backlight.connector.empty())
        return backlight.connector == display.connector.name;
    // With no connector, only the first built-in display in the list owns the backlight: two
    // built-in displays give it to the first, and no built-in display gives it to none.
    const auto firstBuiltIn = std::find_if(displays.begin(), displays.end(),
                                           [](const auto& d) { return d.connector.builtIn; });
    return firstBuiltIn != displays.end() && firstBuiltIn->id == display.id;
}

std::optional<double> backlightLevel(const std::optional<BacklightDevice>& backlight,
                                     const OnlineDisplay& display,
                                     const std::vector<OnlineDisplay>& displays) {
    if (!backlight || !backlightBelongsTo(*backlight, display, displays))
        return std::nullopt;
    const auto level = Backlight::level(*backlight);
    // A negative level counts as unreadable, just like no level at all.
    if (!level || *level < 0)
        return std::nullopt;
    return level;
}

DDCState ddcState(const OnlineDisplay& display) {
    // Built-in panels are never given a DDC state.
    if (display.connector.builtIn)
        return DDCState::none;
    const DDCDisplays& registry = DDCDisplays::shared();
    // A display whose port matched but gave no reading is in both failed and ports, so failed must
    // be checked first.
    if (registry.failed().contains(display.id))
        return DDCState::failed;
    if (registry.ports().contains(display.id))
        return DDCState::available;
    return DDCState::none;
}

} // namespace

std::vector<DisplayCandidate> Brightness::candidates() {
    const auto displays = DisplayDirectory::shared()->onlineDisplays();
    const auto screens = ScreenList::shared();
    // The pointer's display is found once, then compared by id inside the loop.
    const auto pointerDisplay =
        ScreenMatch::displayAt(displays, screens->screens(), screens->pointer());
    const auto backlight = Backlight::builtIn(sysfsRoot());

    std::vector<DisplayCandidate> candidates;
    for (const auto& display : displays) {
        DisplayCandidate candidate;
        candidate.id = display.id;
        candidate.isBuiltIn = display.connector.builtIn;
        if (const auto edid = Edid::parse(display.connector.edid))
            candidate.vendor = edid->vendor;
        candidate.brightnessReadable = backlightLevel(backlight, display, displays).has_value();
        // No HDR state to be had from the kernel; HDR never blocks the backlight.
        candidate.hdrEnabled = false;
        candidate.hasPointer = pointerDisplay == display.id;
        candidate.ddc = ddcState(display);
        candidates.push_back(candidate);
    }
    return candidates;
}

std::optional<double> Brightness::startLevel(const BrightnessTarget::Choice& choice) {
    // The DDC route returns the registry's last known level, which is nothing for a failed or
    // unknown display.
    if (choice.route == BrightnessRoute::ddc)
        return DDCDisplays::shared().level(choice.id);
    const auto displays = DisplayDirectory::shared()->onlineDisplays();
    const auto display = std::find_if(displays.begin(), displays.end(),
                                      [&](const auto& d) { return d.id == choice.id; });
    if (display == displays.end())
        return std::nullopt;
    return backlightLevel(Backlight::builtIn(sysfsRoot()), *display, displays);
}

} // namespace lumaret
