/*
 * Binds the keyboard LED under the sysfs root once per process, under a mutex so that concurrent
 * first calls bind only once. It then reads the LED's level to find where a keyboard-light slide
 * starts.
 */
#include "App/System/KeyboardBacklight.h"

#include "Kit/Gesture/KeyboardStart.h"
#include "Platform/Sysfs/SysfsRoot.h"

#include <mutex>

namespace lumaret {

namespace {

struct Binding {
    std::mutex mutex;
    bool bound = false;
    std::optional<KeyboardBacklight::API> api;
};

Binding& binding() {
    static Binding value;
    return value;
}

} // namespace

std::optional<KeyboardBacklight::API> KeyboardBacklight::api() {
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    if (!b.bound) {
        // Set before the lookup, so a machine without a keyboard light is not searched again; only
        // resetForTesting() clears it.
        b.bound = true;
        if (auto keyboard = KeyboardLed::choose(sysfsRoot()))
            b.api = API{std::move(*keyboard)};
    }
    return b.api;
}

std::optional<KeyboardBacklight::Reading> KeyboardBacklight::read() {
    const auto bound = api();
    if (!bound)
        return std::nullopt;
    const auto level = KeyboardLed::level(bound->keyboard);
    // A missing or negative level is treated as unreadable and leaves lastKnown unchanged.
    if (!level || *level < 0)
        return std::nullopt;
    // Levels above 1 become 1, so a reported 1.4 reads as 1.0.
    const double clamped = *level <= 0 ? 0.0 : (*level > 1 ? 1.0 : *level);
    // The LED has no dimmed state of its own: an idle dim is a plain lower level.
    lastKnown = clamped;
    return Reading{clamped, false};
}

std::optional<double> KeyboardBacklight::startLevel() {
    const auto reading = read();
    // read() has already updated lastKnown when it succeeds, so the fallback matters only when
    // reading fails.
    return KeyboardStart::level(reading ? std::optional(reading->level) : std::nullopt,
                                reading && reading->dimmed, lastKnown);
}

void KeyboardBacklight::resetForTesting() {
    Binding& b = binding();
    std::lock_guard lock(b.mutex);
    b.bound = false;
    b.api.reset();
    lastKnown.reset();
}

} // namespace lumaret
