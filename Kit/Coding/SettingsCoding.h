#pragma once

#include "Kit/LumaretSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

// The outcome of encoding a settings record.
struct SettingsEncoding {
    std::optional<std::string> json;
    // Why there is no JSON: a fixed text that never quotes the record, safe to log.
    std::string_view failure;
};

SettingsEncoding encodeSettings(const LumaretSettings& settings);

} // namespace lumaret
