/*
 * Turns settings records (edge spans, action layouts, app rules) to and from JSON, and reads them
 * leniently. A member that is missing, null or of the wrong type falls back to a default, so it
 * does not sink the whole record. Here a record decodes to nothing just when it is not an object,
 * or when it is an app rule with no string bundleID. The encoders write back the same keys the
 * decoders read.
 */
#include "Kit/Coding/JsonCoding.h"

#include "Kit/Gesture/LenientMap.h"

namespace lumaret {

// A null member counts as absent, so {"name": null} reads the same as no name. A non-object gives
// nullptr too, so the optional readers below need no check of their own.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

std::optional<bool> optionalBool(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

// Integers and floats alike pass, so 2 and 2.0 both read as 2.0. A numeric string such as "2"
// reads as absent.
std::optional<double> optionalNumber(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

std::optional<std::string> optionalString(const Json& object, std::string_view key) {
    const Json* value = member(object, key);
    if (value == nullptr || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

// Each missing bound takes the whole-span default, start 0 or end 1: {"end": 0.5} gives 0 to 0.5.
// Nothing here checks that start lies below end.
template <> std::optional<EdgeSpan> decodeJson<EdgeSpan>(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    return EdgeSpan(optionalNumber(value, "start").value_or(0),
                    optionalNumber(value, "end").value_or(1));
}

template <> std::optional<ActionLayout> decodeJson<ActionLayout>(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    ActionLayout layout(LenientMap::decode<Edge, SlideAction>(value, "edges"),
                        LenientMap::decode<Corner, CornerAction>(value, "corners"));
    // Missing entries always come from the standard layout, whatever layout the
    // record started with; decoded entries, `none` included, are kept.
    const ActionLayout& standard = ActionLayout::standard();
    for (Edge edge : allCases<Edge>())
        if (!layout.edges.contains(edge))
            layout.edges.emplace(edge, standard.edges.at(edge));
    for (Corner corner : allCases<Corner>())
        if (!layout.corners.contains(corner))
            layout.corners.emplace(corner, standard.corners.at(corner));
    return layout;
}

// A record without a string bundleID is dropped. Otherwise {"bundleID": "x"} gives a rule named
// "x", enabled, with whatever edges decode.
template <> std::optional<AppRule> decodeJson<AppRule>(const Json& value) {
    if (!value.is_object())
        return std::nullopt;
    std::optional<std::string> bundleID = optionalString(value, "bundleID");
    if (!bundleID)
        return std::nullopt;
    AppRule rule;
    // The name is read before bundleID is moved from; swapping the two lines would default the
    // name from a moved-from string.
    rule.name = optionalString(value, "name").value_or(*bundleID);
    rule.bundleID = std::move(*bundleID);
    rule.enabled = optionalBool(value, "enabled").value_or(true);
    rule.edges = LenientMap::decode<Edge, SlideAction>(value, "edges");
    return rule;
}

OrderedJson encodeJson(const EdgeSpan& span) {
    OrderedJson object = OrderedJson::object();
    object["start"] = span.start;
    object["end"] = span.end;
    return object;
}

OrderedJson encodeJson(const ActionLayout& layout) {
    OrderedJson object = OrderedJson::object();
    object["edges"] = flatPairs(layout.edges);
    object["corners"] = flatPairs(layout.corners);
    return object;
}

// The edges are written under the same key, "edges", that the decoder reads back.
OrderedJson encodeJson(const AppRule& rule) {
    OrderedJson object = OrderedJson::object();
    object["bundleID"] = rule.bundleID;
    object["name"] = rule.name;
    object["enabled"] = rule.enabled;
    object["edges"] = flatPairs(rule.edges);
    return object;
}

} // namespace lumaret
