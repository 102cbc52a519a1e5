/*
 * Parses quirks files in the INI form of the desktop's input stack and finds the touchpad
 * attributes that apply to one device. load collects the directory's *.quirks names, sorts them in
 * version order and appends the overrides path. It passes each readable file to addText, which
 * parses the file into a local list and keeps it only when every line and every section is valid.
 * lookup walks the kept sections in that order, so a later matching section overwrites what an
 * earlier one set. Problems pile up in errors_ as text naming the file and, for parse errors, the
 * line.
 */
#include "Platform/Multitouch/TouchpadQuirks.h"

#include "Platform/Files/RegularFile.h"

#include <linux/input.h>

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace lumaret::multitouch {

namespace {

// A quirks file is small; anything larger is not one.
constexpr std::size_t maxFileSize = 4 * 1024 * 1024;

// Strips spaces, tabs and carriage returns, so CRLF files parse; an all-blank text gives an empty
// view.
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The whole text must be digits of the base, with no sign. Base 16 takes one optional 0x prefix,
// so "0x04f3" gives 1267, and a value above 32 bits fails.
std::optional<std::uint32_t> unsignedOf(std::string_view text, int base) {
    if (base == 16 && (text.starts_with("0x") || text.starts_with("0X")))
        text.remove_prefix(2);
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Decimal with an optional minus sign; from_chars takes no plus sign or spaces, so "+5" fails.
std::optional<std::int32_t> integerOf(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// "WxH" with positive numbers.
std::optional<std::pair<double, double>> pairOf(std::string_view text) {
    // Splits at the first lowercase x: "69x50" gives (69, 50), while "69X50" and "0x50" fail.
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return std::nullopt;
    const auto first = unsignedOf(text.substr(0, x), 10);
    const auto second = unsignedOf(text.substr(x + 1), 10);
    if (!first || !second || *first == 0 || *second == 0)
        return std::nullopt;
    return std::pair<double, double>(*first, *second);
}

// With no flags, * also matches slashes and a leading dot.
bool globMatches(const std::string& pattern, const std::string& text) {
    return ::fnmatch(pattern.c_str(), text.c_str(), 0) == 0;
}

// An unknown name gives nothing, which equals no bus, so the MatchBus line fails.
std::optional<std::uint16_t> busOf(std::string_view name) {
    if (name == "usb")
        return BUS_USB;
    if (name == "bluetooth")
        return BUS_BLUETOOTH;
    if (name == "ps2" || name == "serial")
        return BUS_I8042;
    if (name == "i2c")
        return BUS_I2C;
    if (name == "rmi")
        return BUS_RMI;
    if (name == "spi")
        return BUS_SPI;
    return std::nullopt;
}

// Any of the `;`-separated hex ids equals `value`.
bool idMatches(std::string_view list, std::uint16_t value) {
    // Example: "04f3; 06cb" checked against 0x06cb: 04f3 differs, then the trimmed 06cb matches.
    // Entries that are not hex are passed over.
    while (!list.empty()) {
        const auto end = list.find(';');
        const auto id = unsignedOf(trim(list.substr(0, end)), 16);
        if (id && *id == value)
            return true;
        if (end == std::string_view::npos)
            break;
        list.remove_prefix(end + 1);
    }
    return false;
}

// Only a regular file of bounded size; nothing, with errno set, otherwise.
std::optional<std::string> readSmallFile(const std::string& path) {
    // load reads errno after a failure to word the error.
    return files::readRegular(path.c_str(), maxFileSize);
}

} // namespace

bool QuirksDatabase::addText(std::string_view text, std::string_view origin) {
    std::vector<Section> parsed;
    std::size_t lineNumber = 0;
    // Records origin:line and returns false; parsed is dropped, so nothing of this text is kept.
    const auto fail = [&](const char* why) {
        errors_.push_back(std::string(origin) + ":" + std::to_string(lineNumber) + ": " + why);
        return false;
    };
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trim(text.substr(0, end));
        // The last line may lack a newline.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                return fail("unterminated section name");
            // The name is what lies between the brackets; a lone "[" fails because its last
            // character is not ].
            parsed.push_back({std::string(line.substr(1, line.size() - 2)), {}, {}});
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            return fail("not a key=value line");
        if (parsed.empty())
            return fail("value outside a section");
        const std::string key(trim(line.substr(0, equals)));
        const std::string_view value = trim(line.substr(equals + 1));
        Section& section = parsed.back();
        // Match lines are stored as text and judged only at lookup.
        if (key.starts_with("Match")) {
            section.matches.emplace_back(key, std::string(value));
        } else if (key == "AttrSizeHint") {
            // A key repeated in one section overwrites the earlier value.
            section.quirks.sizeHintMM = pairOf(value);
            if (!section.quirks.sizeHintMM)
                return fail("bad AttrSizeHint");
        } else if (key == "AttrResolutionHint") {
            section.quirks.resolutionHint = pairOf(value);
            if (!section.quirks.resolutionHint)
                return fail("bad AttrResolutionHint");
        } else if (key == "AttrPalmSizeThreshold") {
            section.quirks.palmSizeThreshold = integerOf(value);
            if (!section.quirks.palmSizeThreshold)
                return fail("bad AttrPalmSizeThreshold");
        } else if (key == "AttrPalmPressureThreshold") {
            section.quirks.palmPressureThreshold = integerOf(value);
            if (!section.quirks.palmPressureThreshold)
                return fail("bad AttrPalmPressureThreshold");
        }
        // Other Attr and Model keys concern other parts of the input stack.
    }
    // One section without Match lines rejects the whole file, including its valid sections.
    for (Section& section : parsed) {
        // A section that matches on nothing would apply to every device.
        if (section.matches.empty()) {
            errors_.push_back(std::string(origin) + ": section [" + section.name +
                              "] has no match");
            return false;
        }
    }
    // Sections are committed only after every check has passed.
    for (Section& section : parsed)
        sections_.push_back(std::move(section));
    return true;
}

QuirksDatabase QuirksDatabase::load(const std::string& directory, const std::string& overrides) {
    QuirksDatabase database;
    std::vector<std::string> names;
    // A missing or unreadable directory gives no names, but the overrides file is still tried.
    if (DIR* dir = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            // Hidden files are left out, even when they are named .quirks.
            if (name.ends_with(".quirks") && !name.starts_with('.'))
                names.emplace_back(name);
        }
        ::closedir(dir);
    }
    // strverscmp compares digit runs as numbers, so 9-a.quirks sorts before 10-a.quirks.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return ::strverscmp(a.c_str(), b.c_str()) < 0;
    });
    std::vector<std::string> paths;
    for (const std::string& name : names)
        paths.push_back(directory + "/" + name);
    // The overrides go last so that their sections win at lookup.
    paths.push_back(overrides);
    for (const std::string& path : paths) {
        if (const auto text = readSmallFile(path)) {
            // addText records its own errors, so its result is not needed here.
            database.addText(*text, path);
        } else if (errno != ENOENT) {
            // Missing overrides are the usual case; anything else is named.
            const int error = errno;
            // EINVAL and EFBIG get the wording of the regular-file and size checks; other errors
            // use strerror.
            database.errors_.push_back(path + ": cannot be read: " +
                                       (error == EINVAL ? std::string("not a regular file")
                                        : error == EFBIG
                                            ? std::string("larger than any quirks file")
                                            : std::string(std::strerror(error))));
        }
    }
    return database;
}

// Every Match line must hold, and the first one that does not ends the check.
bool QuirksDatabase::matches(const Section& section, const QuirksDeviceMatch& device) {
    for (const auto& [key, value] : section.matches) {
        bool holds = false;
        // For MatchUdevType, only the value touchpad holds; an empty modalias never matches
        // MatchDMIModalias, even with "*".
        if (key == "MatchName")
            holds = globMatches(value, device.name);
        else if (key == "MatchUniq")
            holds = globMatches(value, device.uniq);
        else if (key == "MatchBus")
            holds = busOf(value) == device.bus;
        else if (key == "MatchVendor")
            holds = idMatches(value, device.vendor);
        else if (key == "MatchProduct")
            holds = idMatches(value, device.product);
        else if (key == "MatchVersion")
            holds = idMatches(value, device.version);
        else if (key == "MatchUdevType")
            holds = value == "touchpad";
        else if (key == "MatchDMIModalias")
            holds = !device.dmiModalias.empty() && globMatches(value, device.dmiModalias);
        // Anything else (device tree, a key of a newer format) cannot be
        // checked here, so the section is not taken.
        if (!holds)
            return false;
    }
    return true;
}

// Starts from empty attributes; each matching section, in load order, overwrites only the
// attributes it sets.
TouchpadQuirks QuirksDatabase::lookup(const QuirksDeviceMatch& device) const {
    TouchpadQuirks result;
    for (const Section& section : sections_) {
        if (!matches(section, device))
            continue;
        const TouchpadQuirks& q = section.quirks;
        if (q.sizeHintMM)
            result.sizeHintMM = q.sizeHintMM;
        if (q.resolutionHint)
            result.resolutionHint = q.resolutionHint;
        if (q.palmSizeThreshold)
            result.palmSizeThreshold = q.palmSizeThreshold;
        if (q.palmPressureThreshold)
            result.palmPressureThreshold = q.palmPressureThreshold;
    }
    return result;
}

std::string machineModalias() {
    // Empty when the sysfs file cannot be read; trimming drops its trailing newline.
    auto text = readSmallFile("/sys/class/dmi/id/modalias");
    if (!text)
        return {};
    return std::string(trim(*text));
}

} // namespace lumaret::multitouch
