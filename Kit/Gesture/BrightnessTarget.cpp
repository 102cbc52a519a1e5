/*
 * Picks the display a brightness slide should drive by trying three preferences in turn over the
 * controllable candidates, and explains why none can be driven when the pick fails.
 */
#include "Kit/Gesture/BrightnessTarget.h"

#include <algorithm>

namespace lumaret {

std::optional<BrightnessTarget::Choice>
BrightnessTarget::choice(const std::vector<DisplayCandidate>& candidates) {
    // Each pass scans in candidate order, so among several matches the earliest wins.
    const auto firstControllable = [&](auto&& wanted) {
        return std::find_if(candidates.begin(), candidates.end(), [&](const DisplayCandidate& c) {
            return c.isControllable() && wanted(c);
        });
    };
    auto chosen = firstControllable([](const DisplayCandidate& c) { return c.hasPointer; });
    if (chosen == candidates.end())
        chosen = firstControllable([](const DisplayCandidate& c) { return c.isBuiltIn; });
    if (chosen == candidates.end())
        chosen = firstControllable([](const DisplayCandidate&) { return true; });
    if (chosen == candidates.end())
        return std::nullopt;
    // route() has a value here because the found candidate passed isControllable.
    return Choice{chosen->id, *chosen->route()};
}

std::optional<std::uint32_t>
BrightnessTarget::choose(const std::vector<DisplayCandidate>& candidates) {
    if (const auto chosen = choice(candidates))
        return chosen->id;
    return std::nullopt;
}

Notice BrightnessTarget::refusal(const std::vector<DisplayCandidate>& candidates) {
    // A single failed DDC/CI display decides the notice, even when the others simply have no
    // channel.
    const bool anyFailed =
        std::any_of(candidates.begin(), candidates.end(),
                    [](const DisplayCandidate& c) { return c.ddc == DDCState::failed; });
    return anyFailed ? Notice::displayRefusesBrightness : Notice::noBrightnessControl;
}

} // namespace lumaret
