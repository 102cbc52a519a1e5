#include "Kit/Coding/JsonReader.h"

#include <charconv>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace lumaret {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// Length of the JSON number at the start of `text`; 0 when none starts there.
std::size_t jsonNumberLength(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    if (i < text.size() && text[i] == '0') {
        ++i;
    } else {
        const std::size_t end = skipDigits(text, i);
        if (end == i)
            return 0;
        i = end;
    }
    if (i < text.size() && text[i] == '.') {
        const std::size_t end = skipDigits(text, i + 1);
        if (end == i + 1)
            return 0;
        i = end;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const std::size_t end = skipDigits(text, i);
        if (end == i)
            return 0;
        i = end;
    }
    return i;
}

// The power of ten of the leading significant digit of a well-formed JSON number
// that is not zero, saturated far beyond the range of a double.
long decimalMagnitude(std::string_view number) {
    constexpr long saturation = 1'000'000;
    std::size_t i = number.front() == '-' ? 1 : 0;
    const std::size_t integerEnd = skipDigits(number, i);
    std::size_t firstSignificant = i;
    while (firstSignificant < integerEnd && number[firstSignificant] == '0')
        ++firstSignificant;
    long magnitude = 0;
    std::size_t next = integerEnd;
    if (firstSignificant < integerEnd) {
        magnitude = static_cast<long>(integerEnd - firstSignificant) - 1;
    } else if (next < number.size() && number[next] == '.') {
        std::size_t j = next + 1;
        while (j < number.size() && number[j] == '0')
            ++j;
        magnitude = -static_cast<long>(j - next);
    }
    if (next < number.size() && number[next] == '.')
        next = skipDigits(number, next + 1);
    if (next < number.size() && (number[next] == 'e' || number[next] == 'E')) {
        ++next;
        const bool negative = number[next] == '-';
        if (number[next] == '+' || number[next] == '-')
            ++next;
        long exponent = 0;
        for (; next < number.size() && exponent < saturation; ++next)
            exponent = exponent * 10 + (number[next] - '0');
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

// True for a well-formed number whose value no double can hold. Numbers too
// small for a double read as zero, as the parser reads them.
bool overflowsDouble(std::string_view number) {
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    return result.ec == std::errc::result_out_of_range && decimalMagnitude(number) > 0;
}

struct Scan {
    bool tooDeep = false;
    std::vector<std::pair<std::size_t, std::size_t>> overflowingNumbers; // offset, length
};

// One pass over the tokens outside strings. On text the parser accepts this
// sees exactly the parser's tokens; on other text the parser fails anyway, and
// putting null for a number never turns text that fails into text that parses.
Scan scan(std::string_view text) {
    Scan result;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxStoredJsonDepth) {
                result.tooDeep = true;
                return result;
            }
        } else if (c == ']' || c == '}') {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (c == '-' || isDigit(c)) {
            const std::size_t length = jsonNumberLength(text.substr(i));
            if (length > 0 && overflowsDouble(text.substr(i, length)))
                result.overflowingNumbers.emplace_back(i, length);
            if (length > 1)
                i += length - 1;
        }
    }
    return result;
}

std::optional<nlohmann::json> parse(std::string_view text) {
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<nlohmann::json> parseStoredJson(std::string_view text) {
    const Scan found = scan(text);
    if (found.tooDeep)
        return std::nullopt;
    if (found.overflowingNumbers.empty())
        return parse(text);
    std::string patched;
    patched.reserve(text.size());
    std::size_t copied = 0;
    for (const auto& [offset, length] : found.overflowingNumbers) {
        patched.append(text.substr(copied, offset - copied));
        patched.append("null");
        copied = offset + length;
    }
    patched.append(text.substr(copied));
    return parse(patched);
}

} // namespace lumaret
