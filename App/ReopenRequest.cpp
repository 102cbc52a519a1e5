#include "App/ReopenRequest.h"

#include <cstdlib>

namespace lumaret {

namespace {

constexpr std::string_view firstLine = "reopen";
constexpr std::string_view activationName = "activation-token";
constexpr std::string_view startupName = "startup-id";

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
        if (c <= ' ' || c > '~')
            return false;
    }
    return true;
}

ReopenRequest ReopenRequest::fromEnvironment() {
    return {tokenFromEnvironment("XDG_ACTIVATION_TOKEN"),
            tokenFromEnvironment("DESKTOP_STARTUP_ID")};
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
        message.remove_prefix(end + 1);
        if (first) {
            if (line != firstLine)
                return std::nullopt;
            first = false;
            continue;
        }
        const std::size_t space = line.find(' ');
        const std::string_view name = line.substr(0, space);
        std::string* token = name == activationName ? &request.activationToken
                             : name == startupName  ? &request.startupId
                                                    : nullptr;
        if (token == nullptr)
            continue;
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        if (isUsableToken(value))
            *token = value;
        else if (droppedTokens != nullptr)
            ++*droppedTokens;
    }
    return request;
}

} // namespace lumaret
