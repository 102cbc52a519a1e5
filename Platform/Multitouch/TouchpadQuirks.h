#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumaret::multitouch {

// What the desktop's input stack was told about a touchpad in its device
// quirks files (INI files: `[section]`, `MatchFoo=` lines that all must hold,
// `AttrFoo=` values; later files and sections override earlier ones). Only the
// attributes this library uses are kept.
struct TouchpadQuirks {
    std::optional<std::pair<double, double>> sizeHintMM;     // AttrSizeHint=WxH
    std::optional<std::pair<double, double>> resolutionHint; // AttrResolutionHint=XxY (units/mm)
    std::optional<std::int32_t> palmSizeThreshold;     // AttrPalmSizeThreshold, touch major units
    std::optional<std::int32_t> palmPressureThreshold; // AttrPalmPressureThreshold

    bool operator==(const TouchpadQuirks&) const = default;
};

// What a section can match a touchpad on.
struct QuirksDeviceMatch {
    std::string name;
    std::string uniq;
    std::uint16_t bus = 0;
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::uint16_t version = 0;
    std::string dmiModalias;
};

class QuirksDatabase {
public:
    // Where the desktop keeps them.
    static constexpr const char* systemDirectory = "/usr/share/libinput";
    static constexpr const char* localOverrides = "/etc/libinput/local-overrides.quirks";

    // Reads every `*.quirks` file of `directory` in version order, then
    // `overrides`. Missing files give an empty database; a file that cannot be
    // parsed is skipped as a whole and named in `errors`.
    static QuirksDatabase load(const std::string& directory, const std::string& overrides);
    // One file's text (for tests); a malformed text adds nothing.
    bool addText(std::string_view text, std::string_view origin);

    TouchpadQuirks lookup(const QuirksDeviceMatch& device) const;
    const std::vector<std::string>& errors() const { return errors_; }
    std::size_t sectionCount() const { return sections_.size(); }

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> matches;
        TouchpadQuirks quirks;
    };
    static bool matches(const Section& section, const QuirksDeviceMatch& device);

    std::vector<Section> sections_;
    std::vector<std::string> errors_;
};

// The machine's DMI modalias (empty when unknown), which sections match with
// MatchDMIModalias.
std::string machineModalias();

} // namespace lumaret::multitouch
