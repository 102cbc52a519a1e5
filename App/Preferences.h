#pragma once

#include "Kit/LumaretSettings.h"
#include "Kit/Published.h"

#include <functional>

namespace lumaret {

class UserDefaults;

// The settings record while the application runs. Controls read `settings()`,
// change a copy and assign it back; a record that differs from the previous
// one is saved under "settings" and applied to the edge controller. Main
// thread only.
class Preferences final {
public:
    using Apply = std::function<void(const LumaretSettings&)>;

    static constexpr const char* key = "settings";

    // The process's holder: the standard defaults, applied to EdgeController::shared().
    static Preferences& shared();

    // Loads the record (nothing is saved or applied here). `keyboardBacklight`:
    // the keyboard light can be driven, which picks the first-launch layout.
    Preferences(UserDefaults& defaults, bool keyboardBacklight, Apply apply);
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    const LumaretSettings& settings() const { return settings_.value(); }
    // Publishes `settings` (names from outside cut to their bound) to every
    // subscriber, then saves and applies it when it differs.
    void setSettings(LumaretSettings settings);
    // The last save failed (logged): the change applies but is not stored.
    bool saveFailed() const { return saveFailed_.value(); }
    Subscription subscribeSaveFailed(std::function<void(const bool&)> slot) {
        return saveFailed_.subscribe(std::move(slot));
    }
    // Every assignment, before it is saved and applied.
    Subscription subscribe(std::function<void(const LumaretSettings&)> slot) {
        return settings_.subscribe(std::move(slot));
    }

private:
    UserDefaults& defaults_;
    Apply apply_;
    Published<LumaretSettings> settings_;
    Published<bool> saveFailed_{false};
};

} // namespace lumaret
