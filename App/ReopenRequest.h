#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

// What a later launch asks of the running Lumaret over the single-instance
// socket: show the panel, with the tokens the launch's launcher handed it, so
// that the desktop lets the panel come forward. On the socket it is a few
// lines, the stream's end ending it: "reopen" first (all that a Lumaret of an
// earlier version reads, and all that one sends), then a line "<name> <token>"
// for each token. A name not known here is passed over, so a later version may
// add one.
struct ReopenRequest {
    // The xdg-activation token of a Wayland launcher (XDG_ACTIVATION_TOKEN).
    std::string activationToken;
    // The startup-notification id of an X11 launcher (DESKTOP_STARTUP_ID).
    std::string startupId;

    // Longest token taken; launchers' tokens are far shorter.
    static constexpr std::size_t maximumTokenLength = 256;
    // Longest message read: the first line and both tokens' lines fit in it.
    static constexpr std::size_t maximumMessageLength = 1024;

    // A token comes from outside: only printable ASCII without spaces, at
    // most `maximumTokenLength` bytes, is used.
    static bool isUsableToken(std::string_view token);
    // The tokens this process was started with; unusable ones are left out.
    static ReopenRequest fromEnvironment();

    std::string encode() const;
    // The request a whole message makes; nothing when the message is not one
    // (no "reopen" line first, an unfinished line, too long). A token that is
    // not usable is dropped, and `droppedTokens` counts it.
    static std::optional<ReopenRequest> decode(std::string_view message,
                                               int* droppedTokens = nullptr);

    bool operator==(const ReopenRequest&) const = default;
};

} // namespace lumaret
