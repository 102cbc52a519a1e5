#pragma once

#include "Kit/Gesture/ActionLayout.h"
#include "Kit/Gesture/AppRule.h"
#include "Kit/Gesture/EdgeSpan.h"
#include "Kit/Gesture/EnumNames.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace lumaret {

// What is read (member order does not matter) and what is written (members come
// out in the order they were set).
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// The member `key` of `object`; nullptr when it is absent or null, or when
// `object` is not an object. Absent and null mean the same everywhere.
const Json* member(const Json& object, std::string_view key);

// Lenient member readers: nothing unless the member holds a value of that JSON
// type. A number is any JSON number; true and false are not numbers.
std::optional<bool> optionalBool(const Json& object, std::string_view key);
std::optional<double> optionalNumber(const Json& object, std::string_view key);
std::optional<std::string> optionalString(const Json& object, std::string_view key);

// Decodes a stored value; nothing when it does not decode as T. A stored
// enumeration is its case name, exactly.
template <class T> std::optional<T> decodeJson(const Json& value) {
    static_assert(std::is_enum_v<T>, "no decoder for this type");
    if (!value.is_string())
        return std::nullopt;
    return fromString<T>(value.get_ref<const std::string&>());
}

// {"start": number, "end": number}; a missing or non-number field reads as the
// whole edge's end, and the result is normalised. Anything but an object fails.
template <> std::optional<EdgeSpan> decodeJson<EdgeSpan>(const Json& value);
// {"edges": [...], "corners": [...]}, read leniently and completed from the
// standard layout. Anything but an object fails.
template <> std::optional<ActionLayout> decodeJson<ActionLayout>(const Json& value);
// A rule object; fails without a string "bundleID" or when not an object.
template <> std::optional<AppRule> decodeJson<AppRule>(const Json& value);

OrderedJson encodeJson(const EdgeSpan& span);
OrderedJson encodeJson(const ActionLayout& layout);
OrderedJson encodeJson(const AppRule& rule);

// A map keyed by an enumeration, written as one flat array of alternating key
// and value case names.
template <class K, class V> OrderedJson flatPairs(const std::map<K, V>& map) {
    OrderedJson array = OrderedJson::array();
    for (const auto& [key, value] : map) {
        array.push_back(std::string(rawValueOf(key)));
        array.push_back(std::string(rawValueOf(value)));
    }
    return array;
}

} // namespace lumaret
