#include "Kit/Coding/SettingsCoding.h"
#include "Kit/Log.h"
#include "Kit/LumaretSettings.h"
#include "Platform/Defaults/UserDefaults.h"

#include <algorithm>

namespace lumaret {

namespace {

bool hasEarlierInstall(const UserDefaults& defaults) {
    const auto& keys = LumaretSettings::earlierInstallKeys();
    // Any value counts, a stored false included.
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string& key) { return defaults.object(key).has_value(); });
}

} // namespace

const std::array<std::string, 3>& LumaretSettings::earlierInstallKeys() {
    static const std::array<std::string, 3> keys{"loginItemSetUp", "onboardingShown",
                                                 "settingsLastPage"};
    return keys;
}

LumaretSettings LumaretSettings::load(const UserDefaults& defaults, const std::string& key,
                                      bool keyboardBacklight) {
    if (const std::optional<Bytes> data = defaults.data(key)) {
        const std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
        if (std::optional<LumaretSettings> stored = decode(text))
            return std::move(*stored);
        // The bytes stay stored until the next save; say why the defaults are used.
        Log::app().error("stored settings could not be read (%lu bytes); using the defaults",
                         data->size());
    }
    // No readable record: a first record. The top edge drives the keyboard
    // backlight only where there is one to drive and nothing was installed before.
    LumaretSettings settings;
    if (!keyboardBacklight || hasEarlierInstall(defaults))
        settings.layout = ActionLayout::standardBefore2026_11_10();
    return settings;
}

LumaretSettings LumaretSettings::loadAtLaunch(UserDefaults& defaults, const std::string& key,
                                              bool keyboardBacklight) {
    LumaretSettings settings = load(defaults, key, keyboardBacklight);
    // Unreadable data stays where it is until the next change replaces it.
    if (!defaults.data(key))
        settings.save(defaults, key);
    return settings;
}

bool LumaretSettings::save(UserDefaults& defaults, const std::string& key) const {
    const SettingsEncoding encoded = encodeSettings(*this);
    if (!encoded.json) {
        Log::app().error("settings not saved: %{public}s", encoded.failure);
        return false;
    }
    if (!defaults.setData(key, toBytes(*encoded.json))) {
        Log::app().error("settings not saved: %{public}s", "the defaults could not be written");
        return false;
    }
    return true;
}

} // namespace lumaret
