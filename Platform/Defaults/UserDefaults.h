#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumaret {

using Bytes = std::vector<std::uint8_t>;

// A stored value: a Bool, data (bytes) or a string. Data and strings are kept
// apart, so a string stored where data is expected is told from data.
using DefaultsValue = std::variant<bool, Bytes, std::string>;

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

    // Data under `key`; nothing when absent or when the value is not data.
    std::optional<Bytes> data(const std::string& key) const;
    // The Bool under `key`; false when absent or not a Bool.
    bool boolValue(const std::string& key) const;
    // The string under `key`; nothing when absent or not a string.
    std::optional<std::string> string(const std::string& key) const;

    bool setData(const std::string& key, Bytes value) { return set(key, std::move(value)); }
    bool setBool(const std::string& key, bool value) { return set(key, value); }
    bool setString(const std::string& key, std::string value) { return set(key, std::move(value)); }

    // The process's standard defaults: the JSON file of the user's configuration
    // folder unless another store was installed.
    static UserDefaults& standard();
    // Replaces the standard defaults (tests); nullptr restores the file store.
    static void setStandard(std::shared_ptr<UserDefaults> defaults);
};

Bytes toBytes(std::string_view text);
std::string toString(const Bytes& bytes);

} // namespace lumaret
