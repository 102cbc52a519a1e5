#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumaret {

using Bytes = std::vector<std::uint8_t>;

// A stored value of a kind that has no type of its own here (a number, an
// array, an object, null), as JSON text. A store keeps it as that JSON, so a
// structured value (the settings record) stays readable in the file.
struct JsonValue {
    std::string text;

    bool operator==(const JsonValue&) const = default;
};

// A stored value: a Bool, data (bytes), a string or another JSON value. Data
// and strings are kept apart, so a string stored where data is expected is
// told from data.
using DefaultsValue = std::variant<bool, Bytes, std::string, JsonValue>;

// The user's defaults: a small persistent key-value store.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // The value under `key`, of any kind; nothing when the key is absent.
    virtual std::optional<DefaultsValue> object(const std::string& key) const = 0;
    // Stores `value` under `key`; false when it could not be made durable.
    virtual bool set(const std::string& key, DefaultsValue value) = 0;
    // Removes `key`; false when the change could not be made durable.
    virtual bool remove(const std::string& key) = 0;
    // Keeps a copy of the value under `key` where no later write reaches it,
    // before an unusable value is written over; false when it could not be
    // kept. The value itself stays until it is replaced.
    virtual bool keepAside(const std::string& key) = 0;

    // Data under `key`; nothing when absent or when the value is not data.
    std::optional<Bytes> data(const std::string& key) const;
    // The Bool under `key`; false when absent or not a Bool.
    bool boolValue(const std::string& key) const;
    // The string under `key`; nothing when absent or not a string.
    std::optional<std::string> string(const std::string& key) const;
    // The JSON value under `key`; nothing when absent or of one of the kinds above.
    std::optional<JsonValue> jsonValue(const std::string& key) const;

    bool setData(const std::string& key, Bytes value) { return set(key, std::move(value)); }
    bool setBool(const std::string& key, bool value) { return set(key, value); }
    bool setString(const std::string& key, std::string value) { return set(key, std::move(value)); }
    bool setJson(const std::string& key, std::string text) {
        return set(key, JsonValue{std::move(text)});
    }

    // The process's standard defaults: the JSON file of the user's configuration
    // folder unless another store was installed.
    static UserDefaults& standard();
    // Replaces the standard defaults (tests); nullptr restores the file store.
    static void setStandard(std::shared_ptr<UserDefaults> defaults);
};

Bytes toBytes(std::string_view text);
std::string toString(const Bytes& bytes);

} // namespace lumaret
