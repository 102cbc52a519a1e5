/*
 * Turns recorded input devices and their events into an EvdevRecording. Text is split into lines
 * with mail quote marks removed, then read either as evemu or ChromeOS tagged lines, or as
 * libinput record YAML when a "devices:" or "ndevices:" line is present. An optional description
 * file always goes through the evemu parser first, into the same recording, so the events text can
 * add to it or overwrite some of its device fields. A recording must end up with at least one axis
 * and one event. RecordedDevice::makeLibevdev rebuilds the parsed description as a libevdev
 * device.
 */
#include "tests/Platform/Recordings/EvdevRecording.h"

#include <libevdev/libevdev.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <sstream>

namespace lumaret::recordings {

namespace {

// Strips spaces, tabs and CRs from both ends; an all-blank text gives an empty view. For example,
// "  ab " has first 2 and last 3, giving "ab".
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The lines of a text, without a mail's quote marks.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Only one '>' and one following space are removed, so "> > x" keeps its inner quote. A
        // final newline ends the loop with no extra empty line, so "a\n" gives one line.
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.starts_with('>')) {
            line.remove_prefix(1);
            if (line.starts_with(' '))
                line.remove_prefix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Whitespace- or comma-separated words, up to a `#` comment.
std::vector<std::string_view> wordsOf(std::string_view text) {
    // Brackets count as separators too, so "[1, 2] # note" gives the words 1 and 2.
    if (const auto hash = text.find('#'); hash != std::string_view::npos)
        text = text.substr(0, hash);
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',' ||
                                   text[i] == '[' || text[i] == ']'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != ',' &&
               text[i] != '[' && text[i] != ']')
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// from_chars must consume the whole word, so "192px" or an empty word fails; overflow of T also
// fails. A "0x" prefix is accepted only in base 16, and a minus sign only for signed T.
template <class T> std::optional<T> numberOf(std::string_view word, int base = 10) {
    T value{};
    if (base == 16 && (word.starts_with("0x") || word.starts_with("0X")))
        word.remove_prefix(2);
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (ec != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

// Each hex word is one byte, and bit b of byte n sets bit n * 8 + b. byteOffset is a reference, so
// the next line of the same mask carries on the count: "00 02" from offset 0 sets bit 9. Words
// that do not parse are skipped without advancing the offset.
void setBits(std::string_view hexBytes, std::size_t& byteOffset,
             const std::function<void(std::size_t)>& set) {
    for (const std::string_view word : wordsOf(hexBytes)) {
        const auto byte = numberOf<unsigned>(word, 16);
        if (!byte)
            continue;
        for (unsigned bit = 0; bit < 8; ++bit)
            if (*byte & (1u << bit))
                set(byteOffset * 8 + bit);
        ++byteOffset;
    }
}

void addCode(RecordedDevice& device, std::uint16_t type, std::uint16_t code) {
    // operator[] creates the type's list on first use; codes are kept once each, in the order
    // first seen.
    auto& codes = device.codes[type];
    if (std::find(codes.begin(), codes.end(), code) == codes.end())
        codes.push_back(code);
}

void setProperty(RecordedDevice& device, std::size_t property) {
    // Bits beyond the bitset's size are dropped, so an oversized property mask cannot write out of
    // range.
    if (property < device.properties.size())
        device.properties.set(property);
}

// `E: <sec>.<usec> <type> <code> <value>`, type and code in hex.
std::optional<input_event> evemuEvent(std::string_view rest) {
    const auto words = wordsOf(rest);
    if (words.size() < 4)
        return std::nullopt;
    // The timestamp word splits at the dot; "12.000345" gives 12 seconds and 345 microseconds,
    // since the part after the dot is read as a decimal integer.
    const auto dot = words[0].find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const auto seconds = numberOf<long>(words[0].substr(0, dot));
    const auto micros = numberOf<long>(words[0].substr(dot + 1));
    const auto type = numberOf<std::uint16_t>(words[1], 16);
    const auto code = numberOf<std::uint16_t>(words[2], 16);
    // Type and code are hex, but the value is decimal and may be negative.
    const auto value = numberOf<std::int32_t>(words[3]);
    if (!seconds || !micros || !type || !code || !value)
        return std::nullopt;
    input_event event{};
    event.input_event_sec = *seconds;
    event.input_event_usec = *micros;
    event.type = *type;
    event.code = *code;
    event.value = *value;
    return event;
}

// evemu and ChromeOS logs: one tagged line at a time.
bool parseEvemu(std::string_view text, EvdevRecording& recording, std::string& error) {
    RecordedDevice& device = recording.device;
    // Byte counters kept across lines: one for P masks, one per type for B masks, and one each for
    // ChromeOS key and property comments, so a mask spread over several lines continues rather
    // than restarting at bit 0.
    std::size_t propertyByte = 0;
    std::map<std::uint16_t, std::size_t> typeByte;
    std::size_t chromeKeyByte = 0;
    std::size_t chromePropertyByte = 0;
    std::size_t lineNumber = 0;
    for (const std::string_view raw : linesOf(text)) {
        ++lineNumber;
        const std::string_view line = trim(raw);
        const auto fail = [&](const char* what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        // "# " comments carry ChromeOS device data, so they are read here before the generic
        // comment skip below would drop them.
        if (line.starts_with("# ")) {
            const std::string_view comment = line.substr(2);
            if (comment.starts_with("device: ")) {
                device.name = std::string(trim(comment.substr(8)));
            } else if (comment.starts_with("key: ")) {
                setBits(comment.substr(5), chromeKeyByte,
                        [&](std::size_t code) { addCode(device, EV_KEY, code); });
            } else if (comment.starts_with("prp: ")) {
                setBits(comment.substr(5), chromePropertyByte,
                        [&](std::size_t p) { setProperty(device, p); });
            } else if (comment.starts_with("absinfo: ")) {
                // ChromeOS absinfo lists code, minimum, maximum, fuzz, flat and resolution, all
                // decimal, unlike the hex code of an A: line.
                const auto words = wordsOf(comment.substr(9));
                if (words.size() < 6)
                    return fail("short absinfo");
                const auto code = numberOf<std::uint16_t>(words[0]);
                input_absinfo info{};
                const auto minimum = numberOf<std::int32_t>(words[1]);
                const auto maximum = numberOf<std::int32_t>(words[2]);
                const auto fuzz = numberOf<std::int32_t>(words[3]);
                const auto flat = numberOf<std::int32_t>(words[4]);
                const auto resolution = numberOf<std::int32_t>(words[5]);
                if (!code || !minimum || !maximum || !fuzz || !flat || !resolution)
                    return fail("bad absinfo");
                info.minimum = *minimum;
                info.maximum = *maximum;
                info.fuzz = *fuzz;
                info.flat = *flat;
                info.resolution = *resolution;
                device.axes[*code] = info;
            }
            continue;
        }
        // A tag line must have ':' as its second character; other text, including comments, is
        // skipped without error.
        if (line.empty() || line.front() == '#' || line.size() < 2 || line[1] != ':')
            continue;
        const char tag = line.front();
        // rest starts after "X:" and is trimmed, so the first word of rest begins at its first
        // character.
        const std::string_view rest = trim(line.substr(2));
        switch (tag) {
        case 'N':
            device.name = std::string(rest);
            break;
        case 'I': {
            const auto words = wordsOf(rest);
            if (words.size() < 4)
                return fail("short id");
            // Bus, vendor, product and version are all hex here, unlike the decimal id of the YAML
            // format.
            const auto bus = numberOf<std::uint16_t>(words[0], 16);
            const auto vendor = numberOf<std::uint16_t>(words[1], 16);
            const auto product = numberOf<std::uint16_t>(words[2], 16);
            const auto version = numberOf<std::uint16_t>(words[3], 16);
            if (!bus || !vendor || !product || !version)
                return fail("bad id");
            device.bus = *bus;
            device.vendor = *vendor;
            device.product = *product;
            device.version = *version;
            break;
        }
        case 'P':
            // Repeated P: lines extend one property mask through propertyByte.
            setBits(rest, propertyByte, [&](std::size_t p) { setProperty(device, p); });
            break;
        case 'B': {
            const auto words = wordsOf(rest);
            if (words.empty())
                return fail("empty bit mask");
            const auto type = numberOf<std::uint16_t>(words[0], 16);
            if (!type)
                return fail("bad bit mask type");
            // The type mask and the axes (from A: lines) need no codes here.
            std::size_t& offset = typeByte[*type];
            // The bytes after the type word; typeByte[*type] lets several B: lines of one type
            // form a single mask.
            const auto bytes = rest.substr(words[0].size());
            setBits(bytes, offset, [&](std::size_t code) {
                // SYN and ABS bits still advance the offset but add no codes.
                if (*type != EV_SYN && *type != EV_ABS)
                    addCode(device, *type, static_cast<std::uint16_t>(code));
            });
            break;
        }
        case 'A': {
            const auto words = wordsOf(rest);
            if (words.size() < 5)
                return fail("short axis");
            // The code is hex and the limits decimal; with five words the resolution defaults to
            // 0.
            const auto code = numberOf<std::uint16_t>(words[0], 16);
            const auto minimum = numberOf<std::int32_t>(words[1]);
            const auto maximum = numberOf<std::int32_t>(words[2]);
            const auto fuzz = numberOf<std::int32_t>(words[3]);
            const auto flat = numberOf<std::int32_t>(words[4]);
            // Old evemu files recorded no resolution.
            const auto resolution =
                words.size() > 5 ? numberOf<std::int32_t>(words[5]) : std::optional(0);
            if (!code || !minimum || !maximum || !fuzz || !flat || !resolution)
                return fail("bad axis");
            input_absinfo info{};
            info.minimum = *minimum;
            info.maximum = *maximum;
            info.fuzz = *fuzz;
            info.flat = *flat;
            info.resolution = *resolution;
            device.axes[*code] = info;
            break;
        }
        case 'E': {
            const auto event = evemuEvent(rest);
            if (!event)
                return fail("bad event");
            // Events are kept in file order.
            recording.events.push_back(*event);
            break;
        }
        default:
            // Other tags are ignored.
            break;
        }
    }
    return true;
}

// `libinput record` YAML: the few keys a device and its events need.
bool parseLibinputRecord(std::string_view text, EvdevRecording& recording, std::string& error) {
    RecordedDevice& device = recording.device;
    // Lines are trimmed, so YAML indentation is lost; section records which list the following "-"
    // or digit-led lines belong to.
    enum class Section { none, codes, absinfo, udev, events } section = Section::none;
    std::size_t lineNumber = 0;
    for (const std::string_view raw : linesOf(text)) {
        ++lineNumber;
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#')
            continue;
        const auto fail = [&](const char* what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return false;
        };
        const auto startsKey = [&](std::string_view key) {
            return line.starts_with(key);
        };
        // The first name wins, including one already set from a description, so a later device's
        // name never replaces it.
        if (startsKey("name:") && device.name.empty()) {
            std::string_view name = trim(line.substr(5));
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            device.name = std::string(name);
            continue;
        }
        if (startsKey("id:")) {
            const auto words = wordsOf(line.substr(3));
            if (words.size() < 4)
                return fail("short id");
            // All four id fields are decimal in this format.
            const auto bus = numberOf<std::uint16_t>(words[0]);
            const auto vendor = numberOf<std::uint16_t>(words[1]);
            const auto product = numberOf<std::uint16_t>(words[2]);
            const auto version = numberOf<std::uint16_t>(words[3]);
            if (!bus || !vendor || !product || !version)
                return fail("bad id");
            device.bus = *bus;
            device.vendor = *vendor;
            device.product = *product;
            device.version = *version;
            continue;
        }
        if (line == "codes:") {
            section = Section::codes;
            continue;
        }
        if (line == "absinfo:") {
            section = Section::absinfo;
            continue;
        }
        if (line == "events:") {
            section = Section::events;
            continue;
        }
        if (startsKey("properties:")) {
            const std::string_view value = trim(line.substr(11));
            // A bare "properties:" opens the udev property list that follows; with an inline value
            // such as "[0, 2]" it is the input property mask, read at once.
            if (value.empty()) {
                section = Section::udev;
            } else {
                for (const std::string_view word : wordsOf(value))
                    if (const auto p = numberOf<std::size_t>(word))
                        setProperty(device, *p);
                section = Section::none;
            }
            continue;
        }
        const bool listItem = line.starts_with('-');
        // Digit-led lines are keyed entries such as "1: [272, 273]" in codes or absinfo.
        const bool keyed = !line.empty() && (line.front() >= '0' && line.front() <= '9');
        if (!listItem && !keyed) {
            // Any other key ends the list it follows.
            if (section != Section::events || !line.ends_with(':'))
                section = Section::none;
            continue;
        }
        switch (section) {
        case Section::codes: {
            // "1: [272, 273]" gives type 1 with codes 272 and 273, all decimal. Without a colon
            // the whole line fails as a number and the check below rejects it.
            const auto colon = line.find(':');
            const auto type = numberOf<std::uint16_t>(line.substr(0, colon));
            if (!type || colon == std::string_view::npos)
                return fail("bad codes");
            for (const std::string_view word : wordsOf(line.substr(colon + 1)))
                if (const auto code = numberOf<std::uint16_t>(word);
                    code && *type != EV_SYN && *type != EV_ABS)
                    addCode(device, *type, *code);
            break;
        }
        case Section::absinfo: {
            const auto colon = line.find(':');
            // "0: [0, 1000, 0, 0, 10]" gives axis 0 with minimum 0, maximum 1000, fuzz 0, flat 0
            // and resolution 10; all five values are required here.
            const auto code = numberOf<std::uint16_t>(line.substr(0, colon));
            const auto words = wordsOf(line.substr(colon + 1));
            if (!code || colon == std::string_view::npos || words.size() < 5)
                return fail("bad absinfo");
            input_absinfo info{};
            const auto minimum = numberOf<std::int32_t>(words[0]);
            const auto maximum = numberOf<std::int32_t>(words[1]);
            const auto fuzz = numberOf<std::int32_t>(words[2]);
            const auto flat = numberOf<std::int32_t>(words[3]);
            const auto resolution = numberOf<std::int32_t>(words[4]);
            if (!minimum || !maximum || !fuzz || !flat || !resolution)
                return fail("bad absinfo");
            info.minimum = *minimum;
            info.maximum = *maximum;
            info.fuzz = *fuzz;
            info.flat = *flat;
            info.resolution = *resolution;
            device.axes[*code] = info;
            break;
        }
        case Section::udev: {
            // "- ID_INPUT=1" stores ID_INPUT as "1", splitting at the first '='; items without '='
            // are ignored, and a repeated key keeps its last value.
            const std::string_view item = trim(line.substr(1));
            const auto equals = item.find('=');
            if (equals != std::string_view::npos)
                device.udev[std::string(item.substr(0, equals))] =
                    std::string(item.substr(equals + 1));
            break;
        }
        case Section::events: {
            if (!listItem || line.find('[') == std::string_view::npos)
                break; // "- evdev:" opens a frame
            // "- [  0, 12, 3, 53, 400]" gives 0 seconds, 12 microseconds, type 3, code 53 and
            // value 400, all decimal; a trailing # comment is dropped by wordsOf.
            const auto words = wordsOf(line.substr(1));
            if (words.size() < 5)
                return fail("short event");
            const auto seconds = numberOf<long>(words[0]);
            const auto micros = numberOf<long>(words[1]);
            const auto type = numberOf<std::uint16_t>(words[2]);
            const auto code = numberOf<std::uint16_t>(words[3]);
            const auto value = numberOf<std::int32_t>(words[4]);
            if (!seconds || !micros || !type || !code || !value)
                return fail("bad event");
            input_event event{};
            event.input_event_sec = *seconds;
            event.input_event_usec = *micros;
            event.type = *type;
            event.code = *code;
            event.value = *value;
            recording.events.push_back(event);
            break;
        }
        case Section::none:
            break;
        }
    }
    return true;
}

bool isLibinputRecord(std::string_view text) {
    // Scans every line, so a marker anywhere selects the YAML parser; the choice is made from the
    // events text alone.
    for (const std::string_view line : linesOf(text)) {
        const std::string_view trimmed = trim(line);
        if (trimmed == "devices:" || trimmed.starts_with("ndevices:"))
            return true;
    }
    return false;
}

std::optional<std::string> readFile(const std::string& path) {
    // Binary mode, so CRs reach linesOf unchanged. Only a failure to open gives nullopt; an empty
    // file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

libevdev* RecordedDevice::makeLibevdev() const {
    // The caller owns the returned device and frees it with libevdev_free.
    libevdev* device = libevdev_new();
    // Recorded states repeat what a device already has (an empty slot emptied
    // again); libevdev's complaints about that say nothing here.
    libevdev_set_device_log_function(
        device,
        [](const libevdev*, libevdev_log_priority, void*, const char*, int, const char*,
           const char*, va_list) {},
        LIBEVDEV_LOG_ERROR, nullptr);
    libevdev_set_name(device, name.c_str());
    libevdev_set_id_bustype(device, bus);
    libevdev_set_id_vendor(device, vendor);
    libevdev_set_id_product(device, product);
    libevdev_set_id_version(device, version);
    for (std::size_t p = 0; p < properties.size(); ++p)
        if (properties.test(p))
            libevdev_enable_property(device, static_cast<unsigned>(p));
    for (const auto& [code, info] : axes)
        libevdev_enable_event_code(device, EV_ABS, code, &info);
    for (const auto& [type, codes] : codes) {
        // Types whose codes need data of their own are not needed here.
        if (type != EV_KEY && type != EV_REL && type != EV_MSC && type != EV_SW && type != EV_LED)
            continue;
        for (const std::uint16_t code : codes)
            libevdev_enable_event_code(device, type, code, nullptr);
    }
    return device;
}

std::optional<EvdevRecording> EvdevRecording::parse(std::string_view events,
                                                    std::optional<std::string_view> description,
                                                    std::string& error) {
    EvdevRecording recording;
    // The description is parsed first, so for the fields the evemu parser assigns, the events text
    // overwrites what the description set; an error in either stops parsing at once.
    if (description && !parseEvemu(*description, recording, error))
        return std::nullopt;
    const bool parsed = isLibinputRecord(events) ? parseLibinputRecord(events, recording, error)
                                                 : parseEvemu(events, recording, error);
    if (!parsed)
        return std::nullopt;
    // Axes can come from either text; with none the recording describes no device.
    if (recording.device.axes.empty()) {
        // error is written only on failure; on success it is left as the caller passed it.
        error = "no axes: the recording describes no device";
        return std::nullopt;
    }
    if (recording.events.empty()) {
        error = "no events";
        return std::nullopt;
    }
    return recording;
}

std::optional<EvdevRecording>
EvdevRecording::read(const std::string& eventsPath,
                     const std::optional<std::string>& descriptionPath, std::string& error) {
    // The events file is read first, so when both are unreadable the error names the events path.
    const auto events = readFile(eventsPath);
    if (!events) {
        error = "cannot read " + eventsPath;
        return std::nullopt;
    }
    std::optional<std::string> description;
    if (descriptionPath) {
        description = readFile(*descriptionPath);
        if (!description) {
            error = "cannot read " + *descriptionPath;
            return std::nullopt;
        }
    }
    // The views point into the local strings, which live until parse returns; the recording holds
    // its own copies of the text it keeps.
    return parse(*events,
                 description ? std::optional<std::string_view>(*description) : std::nullopt, error);
}

} // namespace lumaret::recordings
