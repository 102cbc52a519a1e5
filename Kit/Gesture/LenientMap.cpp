#include "Kit/Gesture/LenientMap.h"

#include <algorithm>

namespace lumaret {

LenientMap::LenientString LenientMap::LenientString::decode(const Json& json) {
    if (!json.is_string())
        return {};
    return {json.get<std::string>()};
}

std::map<std::string, std::string> LenientMap::table(const Json& container, std::string_view key) {
    std::map<std::string, std::string> table;
    const Json* value = member(container, key);
    if (value == nullptr)
        return table;
    if (value->is_object()) {
        // One value that is not a string spoils the object as a whole.
        const bool allStrings =
            std::all_of(value->begin(), value->end(), [](const Json& v) { return v.is_string(); });
        if (allStrings)
            for (const auto& [name, text] : value->items())
                table.emplace(name, text.get<std::string>());
        return table;
    }
    if (!value->is_array())
        return table;
    // The array of strings and the mixed array read alike: pairs in order, an odd
    // last element ignored, a pair used only when both elements are strings and
    // its key string has not been seen (fewer than two elements give nothing).
    for (std::size_t i = 0; i + 1 < value->size(); i += 2) {
        LenientString first = LenientString::decode((*value)[i]);
        LenientString second = LenientString::decode((*value)[i + 1]);
        if (first.value && second.value)
            table.emplace(std::move(*first.value), std::move(*second.value));
    }
    return table;
}

} // namespace lumaret
