#pragma once

#include "Kit/Gesture/GestureGeometry.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace lumaret {

// The haptic tick of slide starts, steps and corner actions. Main thread only.
struct Haptics {
    // What the desktop would play when no trackpad actuator ticks.
    enum class Fallback { alignment, levelChange };

    // The pad of the last zone touch, copied by the edge controller at every drain.
    static inline std::optional<std::uint64_t> device;
    static inline bool isEnabled = true;
    static inline HapticStrength strength = HapticStrength::medium;

    // Ticks the pad's actuator, or plays `fallback` when none ticks.
    static void tick(Fallback fallback);

    // The actuation id of a strength: light 3, medium 4, strong 6.
    static std::int32_t actuation(HapticStrength strength);

    // Seams: the actuator (true when a pad ticked) and the fallback performer.
    // Linux desktops have no haptic feedback manager, so the default fallback
    // does nothing.
    using Actuator = std::function<bool(std::int32_t, std::optional<std::uint64_t>)>;
    using Performer = std::function<void(Fallback)>;
    static void setActuator(Actuator actuator);
    static void setPerformer(Performer performer);
    // Back to the trackpad actuator and the silent fallback, statics as at launch.
    static void resetForTesting();
};

} // namespace lumaret
