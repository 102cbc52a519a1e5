#pragma once

#include "Kit/LumaretSettings.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret {

// The outcome of encoding a settings record.
struct SettingsEncoding {
    std::optional<std::string> json;
    // Why there is no JSON: a fixed text that never quotes the record, safe to log.
    std::string_view failure;
};

SettingsEncoding encodeSettings(const LumaretSettings& settings);

// What reading the stored record `json` passed over: each member of the
// record's own names that is there but could not be read (it took its default),
// each element or entry that was left out, and each of its names that appears
// more than once (the last one counts); in the order of the record's members.
// Fixed texts naming only the record's own members, safe to log. The first
// `listed` are put in words and the rest only counted, so that a record of a
// million bad rules costs no million texts. Nothing for a record that reads
// cleanly, or for text that is no record at all.
struct SettingsReadingProblems {
    static constexpr std::size_t listedAtMost = 10;

    std::vector<std::string> listed;
    std::size_t unlisted = 0;

    bool operator==(const SettingsReadingProblems&) const = default;
};
SettingsReadingProblems
settingsReadingProblems(std::string_view json,
                        std::size_t listed = SettingsReadingProblems::listedAtMost);
// The same for a record already parsed from `json` (an object), which is then
// read only for the names written more than once.
SettingsReadingProblems
settingsReadingProblems(const nlohmann::json& record, std::string_view json,
                        std::size_t listed = SettingsReadingProblems::listedAtMost);

// The record from its parsed JSON object, read as LumaretSettings::decode
// reads its text.
LumaretSettings decodeSettings(const nlohmann::json& record);

} // namespace lumaret
