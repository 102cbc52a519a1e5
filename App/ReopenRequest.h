#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

// What a later launch asks of the running Lumaret over the single-instance
// socket: show the panel, with the tokens the launch's launcher handed it, so
// that the desktop lets the panel come forward. On the socket it is a few
// lines, the stream's end ending it: "reopen" first (all that a Lumaret of an
// earlier version reads, and all that one sends), then a line "<name> <token>"
// for each token, and "user-time <number>" for the launch's X server time. A
// name not known here is passed over, so a later version may add one.
struct ReopenRequest {
    // The xdg-activation token of a Wayland launcher (XDG_ACTIVATION_TOKEN).
    std::string activationToken;
    // The startup-notification id of an X11 launcher (DESKTOP_STARTUP_ID).
    std::string startupId;
    // The X server's time of the launch: the launcher's (the startup id's
    // `_TIME`), else read when the launch started. An X window manager lets a
    // window come forward for a time later than the user's last action
    // elsewhere, which the running Lumaret's own last time is not.
    std::optional<std::uint32_t> userTime = std::nullopt;

    // Longest token taken; launchers' tokens are far shorter.
    static constexpr std::size_t maximumTokenLength = 256;
    // Longest message read: the first line and both tokens' lines fit in it.
    static constexpr std::size_t maximumMessageLength = 1024;

    // A token comes from outside: only printable ASCII without spaces, at
    // most `maximumTokenLength` bytes, is used.
    static bool isUsableToken(std::string_view token);
    // The tokens this process was started with; unusable ones are left out.
    static ReopenRequest fromEnvironment();
    // The time a startup id carries after its last "_TIME"; nothing without
    // one, or when it is not a whole nonzero 32-bit number (zero asks for no
    // activation).
    static std::optional<std::uint32_t> startupIdTime(std::string_view startupId);
    // A user time as sent: decimal digits of a nonzero 32-bit number.
    static std::optional<std::uint32_t> parseUserTime(std::string_view digits);

    std::string encode() const;
    // The request a whole message makes; nothing when the message is not one
    // (no "reopen" line first, an unfinished line, too long). A token that is
    // not usable is dropped, and `droppedTokens` counts it; a user time that
    // is not a number is left out.
    static std::optional<ReopenRequest> decode(std::string_view message,
                                               int* droppedTokens = nullptr);

    bool operator==(const ReopenRequest&) const = default;
};

} // namespace lumaret
