/*
 * Turns a line-based replay script into devices and frames: each non-blank line not starting with
 * '#' is a JSON object, either a device description, allowed only before the first frame, or a
 * frame of touch records for a device already described. addLine does all validation and stops for
 * good at the first error, recording it with its line number; parse feeds it from a string and
 * read from a regular file in 64 KiB chunks. framesOf, frameIndicesOf and device then answer
 * queries over the result.
 */
#include "Platform/Multitouch/ReplayScript.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <limits>
#include <system_error>

namespace lumaret::multitouch {

namespace {

using Json = nlohmann::json;

// Only JSON integers count, so 7.0 is refused; an unsigned value above the int64 maximum, such as
// 9223372036854775808, is refused too.
std::optional<std::int64_t> integerOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer())
        return value.get<std::int64_t>();
    return std::nullopt;
}

// Example: 2147483648 fits int64 but not int32, so it gives nullopt.
std::optional<std::int32_t> int32Of(const Json& value) {
    const auto v = integerOf(value);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
        *v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

// nlohmann parses non-negative integers as unsigned, so this branch takes the whole uint64 range
// except 0; the signed path then only sees negatives, which it refuses. Example: 7 gives 7, 0 and
// -3 give nullopt.
std::optional<std::uint64_t> deviceIDOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        return u == 0 ? std::nullopt : std::optional(u);
    }
    const auto v = integerOf(value);
    if (!v || *v <= 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(*v);
}

// A number that a record can carry: finite and within a float.
std::optional<float> floatOf(const Json& value) {
    if (!value.is_number())
        return std::nullopt;
    const double v = value.get<double>();
    // A finite double beyond FLT_MAX, such as 1e39, would not fit the float the record holds.
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX)
        return std::nullopt;
    return static_cast<float>(v);
}

// Millimetres to rounded hundredths: 105.4 gives 10540; negatives and anything above maxSideMM
// give nullopt.
std::optional<std::int32_t> hundredthsOf(const Json& value) {
    if (!value.is_number())
        return std::nullopt;
    const double mm = value.get<double>();
    if (!std::isfinite(mm) || mm < 0 || mm > ReplayScript::maxSideMM)
        return std::nullopt;
    return static_cast<std::int32_t>(std::lround(mm * 100));
}

const Json* member(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Strips spaces, tabs and carriage returns, so CRLF files parse; an all-blank line becomes empty.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

} // namespace

// Returns false so a check can end addLine with a single return fail(...).
bool ReplayScript::fail(std::string reason) {
    error = "line " + std::to_string(lineNumber_) + ": " + std::move(reason);
    return false;
}

// Once an error is set every further line is refused, so the first error is the one kept.
bool ReplayScript::addLine(std::string_view line) {
    if (error)
        return false;
    // Counted before any skip, so blank and comment lines keep the numbers in sync with the file.
    ++lineNumber_;
    if (line.size() > maxLineLength)
        return fail("line too long");
    line = trimmed(line);
    if (line.empty() || line.front() == '#')
        return true;

    // Exceptions off: malformed text gives a discarded value instead of throwing.
    const Json json = Json::parse(line, nullptr, false);
    if (json.is_discarded())
        return fail("not valid JSON");
    if (!json.is_object())
        return fail("not a JSON object");

    // A frame line names its device by id; a device line describes one.
    const bool isFrame = member(json, "t") != nullptr || member(json, "touches") != nullptr;
    // A "device" key together with "t" or "touches" marks a frame naming its device; an object
    // with neither kind of key falls through to the frame path and fails on "t".
    if (const Json* d = member(json, "device"); d != nullptr && !isFrame) {
        if (!frames.empty())
            return fail("device after the first frame");
        if (!d->is_object())
            return fail("device is not an object");
        if (devices.size() >= maxDevices)
            return fail("too many devices");
        ReplayDevice device;
        const Json* id = member(*d, "id");
        const auto deviceID = id ? deviceIDOf(*id) : std::nullopt;
        if (!deviceID)
            return fail("device id missing or not a positive integer");
        // Linear search over the devices kept so far.
        if (this->device(*deviceID) != nullptr)
            return fail("device id used twice");
        device.id = *deviceID;
        const Json* builtIn = member(*d, "builtIn");
        if (builtIn == nullptr || !builtIn->is_boolean())
            return fail("builtIn missing or not a boolean");
        device.builtIn = builtIn->get<bool>();
        for (const auto& [key, field] :
             {std::pair{"widthMM", &device.width}, std::pair{"heightMM", &device.height}}) {
            if (const Json* v = member(*d, key)) {
                *field = hundredthsOf(*v);
                if (!*field)
                    return fail(std::string(key) + " out of range");
            }
        }
        if (const Json* family = member(*d, "family")) {
            device.family = int32Of(*family);
            if (!device.family)
                return fail("family not an integer");
        }
        // Accepts a non-empty relative path with no "..": "a/b" passes, "/dev/x" and "../x" fail,
        // and so does any name containing ".." at all.
        if (const Json* node = member(*d, "node")) {
            if (!node->is_string() || node->get<std::string>().empty() ||
                node->get<std::string>().find("..") != std::string::npos ||
                node->get<std::string>().front() == '/')
                return fail("node not a relative path");
            device.node = node->get<std::string>();
        }
        devices.push_back(device);
        return true;
    }

    // Frame path: the limit is checked before the frame is parsed.
    if (frames.size() >= maxFrames)
        return fail("too many frames");
    ReplayFrame frame;
    const Json* t = member(json, "t");
    if (t == nullptr || !t->is_number())
        return fail("t missing or not a number");
    frame.time = t->get<double>();
    if (!std::isfinite(frame.time) || frame.time < 0 || frame.time > maxTime)
        return fail("t out of range");
    const Json* deviceField = member(json, "device");
    const auto deviceID = deviceField ? deviceIDOf(*deviceField) : std::nullopt;
    // The device must have been described on an earlier line.
    if (!deviceID || device(*deviceID) == nullptr)
        return fail("frame of an unknown device");
    frame.device = *deviceID;
    const Json* touches = member(json, "touches");
    if (touches == nullptr || !touches->is_array())
        return fail("touches missing or not an array");
    // Checked before any touch is parsed.
    if (touches->size() > maxTouchesPerFrame)
        return fail("too many touches");
    for (const Json& touch : *touches) {
        if (!touch.is_object())
            return fail("touch is not an object");
        ContactRecord record;
        const Json* id = member(touch, "id");
        const Json* state = member(touch, "state");
        const auto idValue = id ? int32Of(*id) : std::nullopt;
        const auto stateValue = state ? int32Of(*state) : std::nullopt;
        if (!idValue || !stateValue)
            return fail("touch id or state missing or not an integer");
        record.id = *idValue;
        record.state = *stateValue;
        const std::pair<const char*, float*> numbers[] = {{"x", &record.x},
                                                          {"y", &record.y},
                                                          {"vx", &record.vx},
                                                          {"vy", &record.vy},
                                                          {"size", &record.size}};
        for (const auto& [key, field] : numbers) {
            const Json* v = member(touch, key);
            // x and y are required; vx, vy and size may be absent and then keep the record's
            // defaults.
            const bool required = field == &record.x || field == &record.y;
            if (v == nullptr) {
                if (required)
                    return fail(std::string("touch without ") + key);
                continue;
            }
            const auto number = floatOf(*v);
            if (!number)
                return fail(std::string(key) + " not a finite number");
            *field = *number;
        }
        frame.records.push_back(record);
    }
    frames.push_back(std::move(frame));
    return true;
}

// Example: "A\nB" adds "A", drops the prefix, then adds "B" and stops at npos; a trailing newline
// leaves empty text and ends the loop without an extra line. Empty text gives an empty script with
// no error.
ReplayScript ReplayScript::parse(std::string_view text) {
    ReplayScript script;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (!script.addLine(text.substr(0, end)))
            break;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return script;
}

ReplayScript ReplayScript::read(const char* path) {
    ReplayScript script;
    // Named, so that a typo in the path shows; the log cleans it for showing.
    const auto failOpen = [&](int code) {
        script.error = "cannot read the file " + std::string(path) + ": " +
                       std::generic_category().message(code);
        return script;
    };
    // Non-blocking, so that a FIFO cannot hold the caller up at open.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // errno is read at once, before anything else can change it.
    if (fd < 0)
        return failOpen(errno);
    struct stat status {};
    // Only regular files are read, so directories, FIFOs and device nodes are refused.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        script.error = std::string(path) + " is not a regular file";
        return script;
    }
    std::string line;
    char buffer[64 * 1024];
    bool going = true;
    while (going) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried rather than reported.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved before close, which could overwrite errno.
            const int code = errno;
            ::close(fd);
            return failOpen(code);
        }
        if (n == 0)
            break;
        // Stops scanning the chunk as soon as addLine fails.
        for (ssize_t i = 0; i < n && going; ++i) {
            if (buffer[i] == '\n') {
                // The '\n' itself is not kept in the line.
                going = script.addLine(line);
                line.clear();
                continue;
            }
            line.push_back(buffer[i]);
            // One character past the limit is enough for addLine to refuse it.
            if (line.size() > maxLineLength)
                going = script.addLine(line);
        }
    }
    // A last line without a newline is still added, unless an error already stopped reading.
    if (going && !line.empty())
        script.addLine(line);
    ::close(fd);
    return script;
}

// Copies in script order; an unknown id gives an empty vector.
std::vector<ReplayFrame> ReplayScript::framesOf(std::uint64_t id) const {
    std::vector<ReplayFrame> out;
    for (const ReplayFrame& frame : frames)
        if (frame.device == id)
            out.push_back(frame);
    return out;
}

// Indices into `frames`, in script order.
std::vector<std::size_t> ReplayScript::frameIndicesOf(std::uint64_t id) const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].device == id)
            out.push_back(i);
    return out;
}

// The pointer refers into `devices` and stays valid only until that vector grows.
const ReplayDevice* ReplayScript::device(std::uint64_t id) const {
    for (const ReplayDevice& d : devices)
        if (d.id == id)
            return &d;
    return nullptr;
}

} // namespace lumaret::multitouch
