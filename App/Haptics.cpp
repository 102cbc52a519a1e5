/*
 * Plays the haptic tick. The configured strength is mapped to an actuation id, which goes to the
 * replaceable actuator seam, or to the shared trackpad actuator when no seam is set, for the
 * current device. When nothing ticked, the fallback goes to the performer seam. Both seams are
 * function-local statics, so a replaced one stays in place until reset.
 */
#include "App/Haptics.h"

#include "Kit/Touch/TrackpadActuator.h"

#include <array>

namespace lumaret {

namespace {

Haptics::Actuator& actuatorSeam() {
    static Haptics::Actuator actuator;
    return actuator;
}

Haptics::Performer& performerSeam() {
    static Haptics::Performer performer;
    return performer;
}

} // namespace

std::int32_t Haptics::actuation(HapticStrength strength) {
    static constexpr std::array<std::int32_t, 3> ids{3, 4, 6};
    const auto index = static_cast<std::size_t>(strength);
    // A strength outside the table falls back to its middle id, 4, the medium one.
    return index < ids.size() ? ids[index] : ids[1];
}

void Haptics::tick(Fallback fallback) {
    if (!isEnabled)
        return;
    const std::int32_t id = actuation(strength);
    const bool ok = actuatorSeam() ? actuatorSeam()(id, device)
                                   : TrackpadActuator::shared().actuate(id, device);
    if (!ok && performerSeam())
        performerSeam()(fallback);
}

void Haptics::setActuator(Actuator actuator) {
    actuatorSeam() = std::move(actuator);
}

void Haptics::setPerformer(Performer performer) {
    performerSeam() = std::move(performer);
}

void Haptics::resetForTesting() {
    actuatorSeam() = nullptr;
    performerSeam() = nullptr;
    device.reset();
    isEnabled = true;
    strength = HapticStrength::medium;
}

} // namespace lumaret
