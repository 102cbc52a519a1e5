#include "Kit/Coding/JsonReader.h"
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

// What is stored under the record's key, told apart.
struct Stored {
    enum class Kind { nothing, record, unusable } kind = Kind::nothing;
    std::optional<LumaretSettings> record;
    // Why it is unusable: a fixed text that never quotes the value, safe to log.
    const char* reason = "";
    // The record's text, as read, and as parsed (once: it may be megabytes).
    std::string text;
    std::optional<nlohmann::json> parsed;
};

Stored recordOf(std::string text, const char* unusable) {
    std::optional<nlohmann::json> parsed = parseStoredJson(text);
    if (!parsed || !parsed->is_object())
        return {Stored::Kind::unusable, std::nullopt, unusable, {}, {}};
    LumaretSettings record = decodeSettings(*parsed);
    return {Stored::Kind::record, std::move(record), "", std::move(text), std::move(parsed)};
}

// The record is a JSON object; earlier versions stored its text as data.
Stored readStored(const UserDefaults& defaults, const std::string& key) {
    std::optional<DefaultsValue> value = defaults.object(key);
    if (!value)
        return {};
    if (const auto* data = std::get_if<Bytes>(&*value))
        return recordOf(std::string(data->begin(), data->end()), "data that is not a JSON object");
    if (auto* json = std::get_if<JsonValue>(&*value)) {
        Stored stored = recordOf(std::move(json->text), "a value that is not a record");
        // An object holding "$data" is data whose bytes did not survive, not a record.
        if (stored.parsed && stored.parsed->contains("$data"))
            return {Stored::Kind::unusable, std::nullopt, "a value that is not a record", {}, {}};
        return stored;
    }
    return {Stored::Kind::unusable, std::nullopt, "a Bool or a string", {}, {}};
}

LumaretSettings firstRecord(const UserDefaults& defaults, bool keyboardBacklight) {
    // The top edge drives the keyboard backlight only where there is one to
    // drive and nothing was installed before.
    LumaretSettings settings;
    if (!keyboardBacklight || hasEarlierInstall(defaults))
        settings.layout = ActionLayout::standardBefore2026_11_10();
    return settings;
}

LumaretSettings loadStored(const UserDefaults& defaults, bool keyboardBacklight,
                           const Stored& stored) {
    if (stored.record)
        return *stored.record;
    if (stored.kind == Stored::Kind::unusable)
        Log::app().error("stored settings could not be read (%{public}s); using the defaults",
                         stored.reason);
    return firstRecord(defaults, keyboardBacklight);
}

} // namespace

const std::array<std::string, 3>& LumaretSettings::earlierInstallKeys() {
    static const std::array<std::string, 3> keys{"loginItemSetUp", "onboardingShown",
                                                 "settingsLastPage"};
    return keys;
}

LumaretSettings LumaretSettings::load(const UserDefaults& defaults, const std::string& key,
                                      bool keyboardBacklight) {
    return loadStored(defaults, keyboardBacklight, readStored(defaults, key));
}

LumaretSettings LumaretSettings::loadAtLaunch(UserDefaults& defaults, const std::string& key,
                                              bool keyboardBacklight) {
    const Stored stored = readStored(defaults, key);
    LumaretSettings settings = loadStored(defaults, keyboardBacklight, stored);
    if (stored.kind == Stored::Kind::record) {
        // Read leniently, but not in silence: once per launch, what was passed over.
        const SettingsReadingProblems problems =
            settingsReadingProblems(*stored.parsed, stored.text);
        for (const std::string& problem : problems.listed)
            Log::app().error("stored settings: %{public}s", problem);
        if (problems.unlisted > 0)
            Log::app().error("stored settings: %lu more problems, not listed one by one",
                             static_cast<unsigned long>(problems.unlisted));
        return settings; // a record of an earlier version is rewritten at the next save
    }
    // An unusable value is written over only once a copy of it is safe.
    if (stored.kind == Stored::Kind::unusable && !defaults.keepAside(key)) {
        Log::app().error("stored settings could not be kept aside; they stay until the next "
                         "change");
        return settings;
    }
    settings.save(defaults, key);
    return settings;
}

bool LumaretSettings::save(UserDefaults& defaults, const std::string& key) const {
    const SettingsEncoding encoded = encodeSettings(*this);
    if (!encoded.json) {
        Log::app().error("settings not saved: %{public}s", encoded.failure);
        return false;
    }
    // Stored as the JSON object itself, so the defaults file stays readable.
    if (!defaults.setJson(key, *encoded.json)) {
        Log::app().error("settings not saved: %{public}s", "the defaults could not be written");
        return false;
    }
    return true;
}

} // namespace lumaret
