/*
 * Fills the typed placeholders of a message with log arguments and hands the finished record to
 * the current sink. Logger::format walks the text and lets parsePlaceholder read each '%'
 * sequence. It passes the placeholder with the next argument to appendValue, which uses isPrivate
 * to choose between the hidden marker and the written value. Arguments are used in order, one for
 * each recognised placeholder, whether or not they fit.
 */
#include "Kit/Log.h"

#include "Kit/Text/UTF8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace lumaret {

namespace {

// `unmarked` leaves the defaults of isPrivate in force: strings are private and numbers are
// public.
enum class Privacy { unmarked, isPublic, isPrivate };
enum class Conversion { string, signedInteger, unsignedInteger, floating };

struct Placeholder {
    Privacy privacy = Privacy::unmarked;
    Conversion conversion = Conversion::string;
    // Digits after the point for %f; 6 when the placeholder gives none.
    int precision = 6;
    std::size_t length = 0; // characters of the format it takes, '%' included
};

// Upper bound on the digits of %.Nf; it also sizes the buffer of appendDouble.
constexpr int maxPrecision = 100;

// Reads the placeholder that starts at format[0] == '%'; nothing when it is not
// one this logger knows (it is then written as it stands).
std::optional<Placeholder> parsePlaceholder(std::string_view format) {
    Placeholder placeholder;
    // Index just past the '%'. The privacy marker, precision and length letters are read in that
    // order, so '%.2{public}f' is not accepted.
    std::size_t at = 1;
    const auto rest = [&] {
        return format.substr(at);
    };
    if (rest().starts_with("{public}")) {
        placeholder.privacy = Privacy::isPublic;
        at += 8;
    } else if (rest().starts_with("{private}")) {
        placeholder.privacy = Privacy::isPrivate;
        at += 9;
    }
    bool hasPrecision = false;
    if (at < format.size() && format[at] == '.') {
        ++at;
        const std::size_t digitsStart = at;
        int precision = 0;
        while (at < format.size() && format[at] >= '0' && format[at] <= '9') {
            // Saturates instead of overflowing: '%.250f' gets a precision of 100.
            precision = std::min(maxPrecision, precision * 10 + (format[at] - '0'));
            ++at;
        }
        // A point with no digits, as in '%.f', is not a placeholder.
        if (at == digitsStart)
            return std::nullopt;
        placeholder.precision = precision;
        hasPrecision = true;
    }
    int longs = 0;
    // At most two 'l's are taken, so '%ld' and '%lld' read as integers; a third 'l' becomes the
    // conversion letter and fails.
    while (longs < 2 && at < format.size() && format[at] == 'l') {
        ++longs;
        ++at;
    }
    // A format that ends inside a sequence, such as a trailing '%{public}', is written as it
    // stands.
    if (at >= format.size())
        return std::nullopt;
    switch (format[at]) {
    case 's':
        // '%ls' and '%.2s' are rejected, because strings take neither a length nor a precision.
        if (longs != 0 || hasPrecision)
            return std::nullopt;
        placeholder.conversion = Conversion::string;
        break;
    case 'd':
    case 'u':
        if (hasPrecision)
            return std::nullopt;
        placeholder.conversion =
            format[at] == 'd' ? Conversion::signedInteger : Conversion::unsignedInteger;
        break;
    case 'f':
        // '%lf' is rejected, so only '%f' and '%.Nf' read doubles.
        if (longs != 0)
            return std::nullopt;
        placeholder.conversion = Conversion::floating;
        break;
    default:
        return std::nullopt;
    }
    // Counts from the '%' to the conversion letter inclusive: '%{public}s' takes 10.
    placeholder.length = at + 1;
    return placeholder;
}

bool isPrivate(const Placeholder& placeholder) {
    // Strings are private unless marked public; numbers are public unless marked private.
    if (placeholder.conversion == Conversion::string)
        return placeholder.privacy != Privacy::isPublic;
    return placeholder.privacy == Privacy::isPrivate;
}

template <class Number> void appendNumber(std::string& out, Number number) {
    // A 64-bit integer with its sign needs at most 20 characters, so 32 is enough; on failure
    // nothing is appended.
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    if (error == std::errc())
        out.append(buffer.data(), end);
}

void appendDouble(std::string& out, double number, int precision) {
    // Room for the largest double in fixed notation (309 digits), sign, point and digits.
    std::array<char, 320 + maxPrecision> buffer{};
    // Fixed notation, never exponent form, with the placeholder's precision.
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number,
                                            std::chars_format::fixed, precision);
    if (error == std::errc())
        out.append(buffer.data(), end);
    else
        out += "<invalid>";
}

// Writes one argument for a placeholder whose kind it matches; false otherwise.
bool appendValue(std::string& out, const Placeholder& placeholder, const LogValue& value) {
    switch (placeholder.conversion) {
    case Conversion::string:
        if (const auto* text = std::get_if<std::string>(&value)) {
            // Texts come from outside (names, paths, peers): none may start a
            // line of its own or reach a terminal as a control sequence.
            if (isPrivate(placeholder))
                out += "<private>";
            else
                out += displayableText(*text);
            return true;
        }
        return false;
    case Conversion::signedInteger:
    case Conversion::unsignedInteger:
        // Either signedness prints its true value: a count passed as size_t to %ld
        // must not turn into nonsense.
        if (const auto* number = std::get_if<long long>(&value)) {
            // Privacy is checked only after the kind matched, so a private placeholder with an
            // argument of the wrong kind still prints "<invalid>".
            if (isPrivate(placeholder))
                out += "<private>";
            else
                appendNumber(out, *number);
            return true;
        }
        if (const auto* number = std::get_if<unsigned long long>(&value)) {
            if (isPrivate(placeholder))
                out += "<private>";
            else
                appendNumber(out, *number);
            return true;
        }
        return false;
    case Conversion::floating:
        if (const auto* number = std::get_if<double>(&value)) {
            if (isPrivate(placeholder))
                out += "<private>";
            else
                appendDouble(out, *number, placeholder.precision);
            return true;
        }
        return false;
    }
    return false;
}

} // namespace

Logger::Logger(std::string subsystem, std::string category)
    : subsystem_(std::move(subsystem)), category_(std::move(category)) {}

std::string Logger::format(std::string_view format, std::span<const LogValue> values) {
    std::string out;
    out.reserve(format.size());
    std::size_t nextValue = 0;
    std::size_t at = 0;
    while (at < format.size()) {
        const std::size_t percent = format.find('%', at);
        if (percent == std::string_view::npos) {
            out.append(format.substr(at));
            break;
        }
        out.append(format.substr(at, percent - at));
        const auto rest = format.substr(percent);
        // '%%' is checked before parsing and uses no argument.
        if (rest.starts_with("%%")) {
            out += '%';
            at = percent + 2;
            continue;
        }
        const auto placeholder = parsePlaceholder(rest);
        // An unknown sequence such as '%x' keeps its '%', and scanning resumes at the next
        // character, so the rest is copied as text and no argument is used.
        if (!placeholder) {
            out += '%';
            at = percent + 1;
            continue;
        }
        // With too few arguments each remaining placeholder gives "<missing>"; surplus arguments
        // are ignored.
        if (nextValue >= values.size())
            out += "<missing>";
        else if (!appendValue(out, *placeholder, values[nextValue]))
            out += "<invalid>";
        // The argument is used up even when it did not fit, so later placeholders stay paired with
        // later arguments. Example: '%d %s' with the strings "a" and "b" gives "<invalid>
        // <private>".
        ++nextValue;
        at = percent + placeholder->length;
    }
    return out;
}

void Logger::log(LogLevel level, std::string_view format, std::span<const LogValue> values,
                 bool saidOnStandardError) const {
    LogRecord record;
    record.level = level;
    record.subsystem = subsystem_;
    record.category = category_;
    record.message = Logger::format(format, values);
    record.saidOnStandardError = saidOnStandardError;
    // Without a current sink the record is built and then dropped.
    if (const auto sink = LogSink::current())
        sink->write(record);
}

const Logger& Log::touch() {
    // A function-local static is initialised once, even when the first calls are concurrent, and
    // lives until the program exits.
    static const Logger logger(std::string(subsystem), "touch");
    return logger;
}

const Logger& Log::app() {
    static const Logger logger(std::string(subsystem), "app");
    return logger;
}

} // namespace lumaret
