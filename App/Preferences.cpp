#include "App/Preferences.h"

#include "App/EdgeController.h"
#include "App/System/KeyboardBacklight.h"
#include "Platform/Defaults/UserDefaults.h"

namespace lumaret {

Preferences& Preferences::shared() {
    static Preferences* const preferences = new Preferences(
        UserDefaults::standard(), KeyboardBacklight::isAvailable(),
        [](const LumaretSettings& settings) { EdgeController::shared().apply(settings); });
    return *preferences;
}

Preferences::Preferences(UserDefaults& defaults, bool keyboardBacklight, Apply apply)
    : defaults_(defaults), apply_(std::move(apply)),
      settings_(
          LumaretSettings::loadAtLaunch(defaults, key, keyboardBacklight).withBoundedNames()) {}

void Preferences::setSettings(LumaretSettings settings) {
    const LumaretSettings previous = settings_.value();
    settings_.set(settings.withBoundedNames());
    // A subscriber may have assigned again meanwhile; the record to save is the
    // one in place now, and only when it is new.
    const LumaretSettings current = settings_.value();
    if (current == previous)
        return;
    // A record that cannot be stored is still applied: the running system
    // follows what the user chose.
    saveFailed_.set(!current.save(defaults_, key));
    if (apply_)
        apply_(current);
}

} // namespace lumaret
