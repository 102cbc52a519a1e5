/*
 * Turns a later launch's tokens into the reopen message and back. fromEnvironment reads the
 * launcher's tokens and derives the user time from the startup id; encode writes "reopen" and then
 * one line per usable token and the time; decode splits the message into lines, refusing it
 * without the first line or a final newline. isUsableToken gates tokens on both sides, so what is
 * sent and what is taken follow one rule.
 */
#include "App/ReopenRequest.h"

#include <charconv>
#include <cstdlib>

namespace lumaret {

namespace {

constexpr std::string_view firstLine = "reopen";
constexpr std::string_view activationName = "activation-token";
constexpr std::string_view startupName = "startup-id";
constexpr std::string_view userTimeName = "user-time";

// An unset variable and an unusable value both give an empty token, which encode then leaves out.
std::string tokenFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !ReopenRequest::isUsableToken(value))
        return {};
    return value;
}

} // namespace

bool ReopenRequest::isUsableToken(std::string_view token) {
    if (token.empty() || token.size() > maximumTokenLength)
        return false;
    for (const char c : token) {
        // Space, control characters and bytes above 127 fail one test or the other, whether char
        // is signed or not.
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

ReopenRequest ReopenRequest::fromEnvironment() {
    ReopenRequest request{tokenFromEnvironment("XDG_ACTIVATION_TOKEN"),
                          tokenFromEnvironment("DESKTOP_STARTUP_ID"), std::nullopt};
    // The time comes only from the startup id: "launcher-42_TIME12345" gives 12345, and an empty
    // id gives none.
    request.userTime = startupIdTime(request.startupId);
    return request;
}

std::optional<std::uint32_t> ReopenRequest::parseUserTime(std::string_view digits) {
    // Ten digits hold every 32-bit number; from_chars alone would take a sign.
    if (digits.empty() || digits.size() > 10)
        return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    std::uint64_t value = 0;
    // Ten checked digits always fit in 64 bits, so this parse cannot fail; 4294967296 is caught by
    // the test below.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (value == 0 || value > UINT32_MAX)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::optional<std::uint32_t> ReopenRequest::startupIdTime(std::string_view startupId) {
    // rfind takes the last marker, so "a_TIMEb_TIME7" gives 7; the 5 skips the marker's five
    // characters.
    const std::size_t at = startupId.rfind("_TIME");
    if (at == std::string_view::npos)
        return std::nullopt;
    return parseUserTime(startupId.substr(at + 5));
}

std::string ReopenRequest::encode() const {
    std::string message(firstLine);
    message += '\n';
    const auto add = [&](std::string_view name, const std::string& token) {
        if (!isUsableToken(token))
            return;
        message.append(name).append(" ").append(token).append("\n");
    };
    add(activationName, activationToken);
    add(startupName, startupId);
    // Zero is never written, just as parseUserTime refuses it on the way back.
    if (userTime && *userTime != 0)
        message.append(userTimeName).append(" ").append(std::to_string(*userTime)).append("\n");
    return message;
}

std::optional<ReopenRequest> ReopenRequest::decode(std::string_view message, int* droppedTokens) {
    if (message.size() > maximumMessageLength || message.empty() || message.back() != '\n')
        return std::nullopt;
    ReopenRequest request;
    bool first = true;
    while (!message.empty()) {
        const std::size_t end = message.find('\n');
        const std::string_view line = message.substr(0, end);
        // The message ends in a newline, so end is never npos here and end + 1 never runs past the
        // end.
        message.remove_prefix(end + 1);
        if (first) {
            if (line != firstLine)
                return std::nullopt;
            first = false;
            continue;
        }
        const std::size_t space = line.find(' ');
        const std::string_view name = line.substr(0, space);
        // A line with no space has an empty value, which a known token name then counts as
        // dropped.
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (name == userTimeName) {
            // Not a token: a time that is not a number is simply not used.
            request.userTime = parseUserTime(value);
            continue;
        }
        std::string* token = name == activationName ? &request.activationToken
                             : name == startupName  ? &request.startupId
                                                    : nullptr;
        // Unknown names and empty lines are passed over.
        if (token == nullptr)
            continue;
        // A later usable line with the same name replaces the earlier token.
        if (isUsableToken(value))
            *token = value;
        else if (droppedTokens != nullptr)
            ++*droppedTokens;
    }
    return request;
}

} // namespace lumaret
