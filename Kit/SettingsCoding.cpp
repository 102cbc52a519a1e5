/*
 * Converts the settings record to and from its stored JSON object, and describes what a lenient
 * read passed over. Encoding refuses non-finite numbers first, then builds an object member by
 * member and lets the writer reject text that is not valid UTF-8. Decoding starts from a default
 * record and overlays each member that reads; it drops bad rule elements and span entries one at a
 * time and clamps the slide speed. settingsReadingProblems mirrors those reads to put into words,
 * up to a limit, each member or element that decoding replaced or dropped. It also reports members
 * repeated in the raw text.
 */
#include "Kit/Coding/SettingsCoding.h"

#include "Kit/Coding/JsonCoding.h"
#include "Kit/Coding/JsonMembers.h"
#include "Kit/Coding/JsonReader.h"
#include "Kit/Coding/Lossy.h"
#include "Kit/LumaretSettings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace lumaret {

namespace {

// The JSON writer would put null for these, and null reads back as a default:
// such a record is refused rather than silently changed.
bool allNumbersFinite(const LumaretSettings& settings) {
    // slideSpeed and both ends of every span are the numbers checked here; one NaN span end fails
    // the whole encode, not just that span.
    if (!std::isfinite(settings.slideSpeed))
        return false;
    return std::all_of(settings.spans.begin(), settings.spans.end(), [](const auto& entry) {
        return std::isfinite(entry.second.start) && std::isfinite(entry.second.end);
    });
}

// Members are inserted in the record's declaration order; enum fields and map keys are written as
// their case names through toString.
OrderedJson encodeRecord(const LumaretSettings& s) {
    OrderedJson record = OrderedJson::object();
    record["enabled"] = s.enabled;
    record["layout"] = encodeJson(s.layout);
    record["slideSpeed"] = s.slideSpeed;
    record["edgeWidth"] = std::string(toString(s.edgeWidth));
    record["haptics"] = s.haptics;
    record["hapticStrength"] = std::string(toString(s.hapticStrength));
    record["holdPointer"] = s.holdPointer;
    OrderedJson rules = OrderedJson::array();
    for (const AppRule& rule : s.appRules)
        rules.push_back(encodeJson(rule));
    record["appRules"] = std::move(rules);
    // The two maps below are written as objects keyed by case name.
    OrderedJson shortcuts = OrderedJson::object();
    for (const auto& [corner, name] : s.cornerShortcuts)
        shortcuts[std::string(toString(corner))] = name;
    record["cornerShortcuts"] = std::move(shortcuts);
    OrderedJson spans = OrderedJson::object();
    for (const auto& [edge, span] : s.spans)
        spans[std::string(toString(edge))] = encodeJson(span);
    record["spans"] = std::move(spans);
    record["magicTrackpad"] = s.magicTrackpad;
    return record;
}

// A missing or non-array "appRules" gives an empty list; each element is decoded on its own, so
// [good, bad, good] yields two rules.
std::vector<AppRule> decodeRules(const Json& record) {
    std::vector<AppRule> rules;
    const Json* array = member(record, "appRules");
    if (array == nullptr || !array->is_array())
        return rules;
    for (const Json& element : *array)
        if (Lossy<AppRule> rule = Lossy<AppRule>::decode(element); rule.value)
            rules.push_back(std::move(*rule.value));
    return rules;
}

// All or nothing: {"x": "A", "y": 3} yields no shortcuts at all, while string values under keys
// that name no Corner are just skipped.
std::map<Corner, std::string> decodeCornerShortcuts(const Json& record) {
    std::map<Corner, std::string> shortcuts;
    const Json* object = member(record, "cornerShortcuts");
    if (object == nullptr || !object->is_object())
        return shortcuts;
    // Read as a map of strings: one value of another type spoils all of it.
    if (!std::all_of(object->begin(), object->end(), [](const Json& v) { return v.is_string(); }))
        return shortcuts;
    for (const auto& [name, value] : object->items())
        if (const std::optional<Corner> corner = fromString<Corner>(name))
            shortcuts.emplace(*corner, value.get<std::string>());
    return shortcuts;
}

// Unlike the shortcuts, each entry stands alone: it is kept only when its key names an Edge and
// its value decodes, and the other entries survive either way.
std::map<Edge, EdgeSpan> decodeSpans(const Json& record) {
    std::map<Edge, EdgeSpan> spans;
    const Json* object = member(record, "spans");
    if (object == nullptr || !object->is_object())
        return spans;
    for (const auto& [name, value] : object->items()) {
        const std::optional<Edge> edge = fromString<Edge>(name);
        Lossy<EdgeSpan> span = Lossy<EdgeSpan>::decode(value);
        if (edge && span.value)
            spans.emplace(*edge, *span.value);
    }
    return spans;
}

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

// The record's own member names that appear more than once in its object.
std::vector<std::string> repeatedMembers(std::string_view json) {
    static constexpr std::string_view names[] = {
        "enabled",     "layout",   "slideSpeed",      "edgeWidth", "haptics",      "hapticStrength",
        "holdPointer", "appRules", "cornerShortcuts", "spans",     "magicTrackpad"};
    std::map<std::string_view, int> seen;
    // Text that cannot be split into members as written reports nothing repeated.
    const std::optional<JsonMembersAsWritten> written = jsonMembersAsWritten(json);
    if (written)
        for (const auto& member : written->members)
            ++seen[member.first];
    std::vector<std::string> repeated;
    // Only the record's own names are reported, each once, in this list's order, and quoted for
    // the message.
    for (std::string_view name : names)
        if (const auto found = seen.find(name); found != seen.end() && found->second > 1)
            repeated.push_back(quoted(name));
    return repeated;
}

template <class T> bool readable(const Json& value) {
    return decodeJson<T>(value).has_value();
}

template <class T> void readMember(const Json& record, std::string_view key, T& field) {
    if (const Json* value = member(record, key))
        if (std::optional<T> decoded = decodeJson<T>(*value))
            field = std::move(*decoded);
}

} // namespace

// Text that is not a JSON object yields no problems, as decode then returns nothing rather than a
// lenient record.
SettingsReadingProblems settingsReadingProblems(std::string_view json, std::size_t listed) {
    const std::optional<Json> record = parseStoredJson(json);
    if (!record || !record->is_object())
        return {};
    return settingsReadingProblems(*record, json, listed);
}

SettingsReadingProblems settingsReadingProblems(const Json& record, std::string_view json,
                                                std::size_t listed) {
    SettingsReadingProblems problems;
    // Put in words only while there is room for them.
    const auto add = [&](const auto& describe) {
        // listed caps the sentences: with listed = 2 and five problems, two sentences are kept and
        // unlisted = 3; describe runs only for kept ones, so no text is built for the rest.
        if (problems.listed.size() < listed)
            problems.listed.push_back(describe());
        else
            ++problems.unlisted;
    };
    if (!record.is_object())
        return problems;
    const auto check = [&](std::string_view key, bool (*isReadable)(const Json&)) {
        // An absent member is not a problem, since decoding just keeps its default; only a present
        // member that fails its test is reported.
        if (const Json* value = member(record, key); value != nullptr && !isReadable(*value))
            add([&] {
                return "member " + quoted(key) + " could not be read; its default is used";
            });
    };
    const auto isBool = [](const Json& v) {
        return v.is_boolean();
    };
    const auto isNumber = [](const Json& v) {
        return v.is_number();
    };
    const auto isArray = [](const Json& v) {
        return v.is_array();
    };
    const auto isObject = [](const Json& v) {
        return v.is_object();
    };
    // Matches decodeCornerShortcuts: one non-string value means the whole map falls back to empty.
    const auto isShortcutMap = [](const Json& v) {
        return v.is_object() &&
               std::all_of(v.begin(), v.end(), [](const Json& name) { return name.is_string(); });
    };
    check("enabled", isBool);
    check("layout", &readable<ActionLayout>);
    check("slideSpeed", isNumber);
    check("edgeWidth", &readable<EdgeWidth>);
    check("haptics", isBool);
    check("hapticStrength", &readable<HapticStrength>);
    check("holdPointer", isBool);
    check("appRules", isArray);
    // Elements are reported by index; a non-array "appRules" was already reported by check above,
    // and this loop skips it.
    if (const Json* rules = member(record, "appRules"); rules != nullptr && rules->is_array())
        for (std::size_t i = 0; i < rules->size(); ++i)
            if (!Lossy<AppRule>::decode((*rules)[i]).value)
                add([&] {
                    return "element " + std::to_string(i) +
                           " of \"appRules\" could not be read; it is left out";
                });
    check("cornerShortcuts", isShortcutMap);
    check("spans", isObject);
    // Only keys naming an Edge are checked, since decodeSpans drops the others silently; they are
    // visited in allCases order, not text order.
    if (const Json* spans = member(record, "spans"); spans != nullptr && spans->is_object())
        for (Edge edge : allCases<Edge>())
            if (const auto found = spans->find(toString(edge));
                found != spans->end() && !Lossy<EdgeSpan>::decode(*found).value)
                add([&] {
                    return "member " + quoted(toString(edge)) +
                           " of \"spans\" could not be read; it is left out";
                });
    check("magicTrackpad", isBool);
    // Runs on the raw text: the parsed object keeps a single value per name, so repeats are
    // visible only there.
    for (const std::string& name : repeatedMembers(json))
        add([&] { return "member " + name + " appears more than once; the last one is used"; });
    return problems;
}

SettingsEncoding encodeSettings(const LumaretSettings& settings) {
    // Checked before building, because the writer would turn a non-finite number into null, which
    // would read back as a default.
    if (!allNumbersFinite(settings))
        return {std::nullopt, "a number is not finite"};
    try {
        // dump without an indent gives the compact one-line form; the catch below handles the
        // writer's refusal of a bad name.
        return {encodeRecord(settings).dump(), {}};
    } catch (const nlohmann::json::exception&) {
        // The writer refuses text that is not valid UTF-8 (a rule or Shortcut name).
        return {std::nullopt, "a text is not valid UTF-8"};
    }
}

std::optional<std::string> LumaretSettings::encode() const {
    return encodeSettings(*this).json;
}

// Text that parses but is not an object is refused; any object, even an empty one, gives a record,
// with defaults for whatever is missing.
std::optional<LumaretSettings> LumaretSettings::decode(std::string_view json) {
    const std::optional<Json> record = parseStoredJson(json);
    if (!record || !record->is_object())
        return std::nullopt;
    return decodeSettings(*record);
}

LumaretSettings decodeSettings(const Json& record) {
    // Every member is read on its own: one that is missing or unreadable keeps
    // its default and costs the others nothing.
    LumaretSettings s;
    // Booleans and numbers go through optional readers, so a wrong type leaves the default in
    // place.
    s.enabled = optionalBool(record, "enabled").value_or(s.enabled);
    readMember(record, "layout", s.layout);
    s.slideSpeed = optionalNumber(record, "slideSpeed").value_or(s.slideSpeed);
    readMember(record, "edgeWidth", s.edgeWidth);
    s.haptics = optionalBool(record, "haptics").value_or(s.haptics);
    readMember(record, "hapticStrength", s.hapticStrength);
    s.holdPointer = optionalBool(record, "holdPointer").value_or(s.holdPointer);
    s.appRules = decodeRules(record);
    s.cornerShortcuts = decodeCornerShortcuts(record);
    s.spans = decodeSpans(record);
    s.magicTrackpad = optionalBool(record, "magicTrackpad").value_or(s.magicTrackpad);
    // The clamp runs after reading: a stored 5.0 becomes 2.8, 0.1 becomes 0.7, and the default 1.4
    // is unchanged.
    s.slideSpeed = std::min(LumaretSettings::slideSpeedRange.upperBound,
                            std::max(LumaretSettings::slideSpeedRange.lowerBound, s.slideSpeed));
    return s;
}

} // namespace lumaret
