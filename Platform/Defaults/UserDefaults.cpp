/*
 * Gives UserDefaults its typed getters on top of object(). Each getter returns nothing, or false,
 * when the stored kind differs; it never converts. Also keeps the process-wide store: an installed
 * store if there is one, otherwise a JSON file store made on first use and kept for the life of
 * the process. One mutex guards both slots.
 */
#include "Platform/Defaults/UserDefaults.h"

#include "Platform/Defaults/JsonFileDefaults.h"

#include <mutex>
#include <utility>

namespace lumaret {

std::optional<Bytes> UserDefaults::data(const std::string& key) const {
    const auto value = object(key);
    if (!value)
        return std::nullopt;
    // Bytes and strings are separate alternatives, so a string stored under this key gives nothing
    // here.
    if (const auto* bytes = std::get_if<Bytes>(&*value))
        return *bytes;
    return std::nullopt;
}

bool UserDefaults::boolValue(const std::string& key) const {
    const auto value = object(key);
    if (!value)
        return false;
    const auto* flag = std::get_if<bool>(&*value);
    // Only a stored true gives true; a stored string "true" gives false.
    return flag != nullptr && *flag;
}

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    const auto value = object(key);
    if (!value)
        return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&*value))
        return *text;
    return std::nullopt;
}

std::optional<JsonValue> UserDefaults::jsonValue(const std::string& key) const {
    const auto value = object(key);
    if (!value)
        return std::nullopt;
    if (const auto* json = std::get_if<JsonValue>(&*value))
        return *json;
    return std::nullopt;
}

namespace {

std::mutex& standardMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<UserDefaults>& installedStandard() {
    static std::shared_ptr<UserDefaults> defaults;
    return defaults;
}

// The file store is made once and kept, so a reference handed out by standard()
// stays valid when a test installs and removes its own store.
std::shared_ptr<UserDefaults>& fileStandard() {
    static std::shared_ptr<UserDefaults> defaults;
    return defaults;
}

} // namespace

UserDefaults& UserDefaults::standard() {
    std::lock_guard lock(standardMutex());
    if (const auto& installed = installedStandard())
        return *installed;
    auto& file = fileStandard();
    // Created under the lock, so callers that arrive at the same time all get the same store.
    if (!file)
        file = std::make_shared<JsonFileDefaults>(JsonFileDefaults::defaultPath());
    return *file;
}

void UserDefaults::setStandard(std::shared_ptr<UserDefaults> defaults) {
    // previous holds the old installed store until after the lock is released, so its destructor
    // does not run while standardMutex is held.
    std::shared_ptr<UserDefaults> previous;
    {
        std::lock_guard lock(standardMutex());
        previous = std::exchange(installedStandard(), std::move(defaults));
    }
}

Bytes toBytes(std::string_view text) {
    // Copies byte for byte, with no change of encoding.
    return Bytes(text.begin(), text.end());
}

std::string toString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

} // namespace lumaret
