#pragma once

#include "Kit/Coding/JsonCoding.h"
#include "Kit/Gesture/EnumNames.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

// Reads a stored map keyed by an enumeration, dropping what it cannot use
// instead of failing. Three shapes are accepted: the flat array of alternating
// key and value strings that the writer produces, an object of strings, and a
// flat array mixing strings with other values (only pairs of two strings count).
// In the array shapes the first occurrence of a key wins.
struct LenientMap {
    // The member `key` of `container` as a map K -> V; empty when it is absent
    // or unusable. Keys and values must be exact case names.
    template <class K, class V>
    static std::map<K, V> decode(const Json& container, std::string_view key) {
        std::map<K, V> result;
        for (const auto& [keyName, valueName] : table(container, key)) {
            const std::optional<K> k = fromString<K>(keyName);
            const std::optional<V> v = fromString<V>(valueName);
            if (k && v)
                result.emplace(*k, *v);
        }
        return result;
    }

private:
    // A JSON value that is kept when it is a string; reading one never fails.
    struct LenientString {
        std::optional<std::string> value;
        static LenientString decode(const Json& json);
    };

    // The raw (key, value) strings of the member, one value per key string.
    static std::map<std::string, std::string> table(const Json& container, std::string_view key);
};

} // namespace lumaret
