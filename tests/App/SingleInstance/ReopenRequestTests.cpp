/*
 * Checks ReopenRequest, the message a later launch sends to the running one: encode writes the
 * fixed first line "reopen" and then one line per usable field, decode refuses anything that is
 * not a whole message and drops fields it cannot use, isUsableToken decides which tokens pass, and
 * fromEnvironment and startupIdTime build a request from what the launch was given.
 */
#include "App/ReopenRequest.h"

#include "tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace lumaret {
namespace {

TEST(ReopenRequest, AMessageCarriesBothTokensAndAnEarlierVersionReadsItsFirstLine) {
    const ReopenRequest request{"kwin-4-1", "host;1;2_TIME42"};
    const std::string message = request.encode();
    // A running Lumaret of an earlier version takes a first line "reopen" and
    // reads no further.
    EXPECT_EQ(message.substr(0, message.find('\n') + 1), "reopen\n");
    // Decoding what encode wrote gives back an equal request, and an empty request encodes to the
    // first line alone, so the bytes an earlier version sends decode to an empty request.
    EXPECT_EQ(ReopenRequest::decode(message), request);
    EXPECT_EQ(ReopenRequest{}.encode(), "reopen\n");
    EXPECT_EQ(ReopenRequest::decode("reopen\n"), ReopenRequest{});
}

TEST(ReopenRequest, MessagesThatAreNotAWholeRequestAreRefused) {
    // Each of these lacks the final newline, has a wrong first line, ends on an unterminated field
    // line, or runs past maximumMessageLength; decode gives nullopt for all rather than a partial
    // request.
    const std::string messages[] = {
        "",
        "\n",
        "reopen",
        "hello\n",
        "reopen now\n",
        "reopen\nactivation-token abc",
        "reopen\n" + std::string(ReopenRequest::maximumMessageLength, 'x') + "\n"};
    for (const std::string& message : messages)
        EXPECT_EQ(ReopenRequest::decode(message), std::nullopt) << message;
}

TEST(ReopenRequest, OnlyPrintableTokensOfABoundedLengthAreTaken) {
    // A token of exactly maximumTokenLength is taken and one character more is not, so the bound
    // is inclusive.
    const std::string longest(ReopenRequest::maximumTokenLength, 't');
    const struct {
        std::string token;
        bool taken;
    } cases[] = {
        {"kwin-4-1", true},
        {"gnome-shell/Lumaret/2340-2-host_TIME123", true},
        {longest, true},
        {longest + "t", false},
        {"", false},
        {"two words", false},
        {"tab\there", false},
        {"escape\x1b[2J", false},
        {"bell\x07", false},
        {"delete\x7f", false},
        {"caf\xc3\xa9", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReopenRequest::isUsableToken(c.token), c.taken) << c.token;
        // dropped counts the token fields decode threw away: an unusable token is dropped from
        // both lines, giving 2, while the unknown later-token line is skipped without counting and
        // the request still decodes.
        int dropped = 0;
        const auto request =
            ReopenRequest::decode("reopen\nactivation-token " + c.token + "\nstartup-id " +
                                      c.token + "\nlater-token ignored\n",
                                  &dropped);
        ASSERT_TRUE(request) << c.token;
        EXPECT_EQ(request->activationToken, c.taken ? c.token : "") << c.token;
        EXPECT_EQ(request->startupId, c.taken ? c.token : "") << c.token;
        EXPECT_EQ(dropped, c.taken ? 0 : 2) << c.token;
        // Never sent either.
        const ReopenRequest sent{c.token, c.token};
        EXPECT_EQ(sent.encode() == "reopen\n", !c.taken) << c.token;
    }
}

TEST(ReopenRequest, TheLaunchTakesItsTokensFromTheEnvironment) {
    {
        ScopedEnvironment activation("XDG_ACTIVATION_TOKEN", "kwin-7");
        // The space makes this startup id unusable, so only the activation token is taken.
        ScopedEnvironment startup("DESKTOP_STARTUP_ID", "bad id");
        EXPECT_EQ(ReopenRequest::fromEnvironment(), (ReopenRequest{"kwin-7", ""}));
    }
    ScopedEnvironment activation("XDG_ACTIVATION_TOKEN", nullptr);
    ScopedEnvironment startup("DESKTOP_STARTUP_ID", "host;1_TIME9");
    // The launcher's time comes with its startup id.
    EXPECT_EQ(ReopenRequest::fromEnvironment(), (ReopenRequest{"", "host;1_TIME9", 9}));
}

// The launch's X server time goes as a line of its own, a nonzero 32-bit
// number in decimal digits; anything else in its place is not used, and the
// rest of the request stands.
TEST(ReopenRequest, TheUserTimeGoesAlongAsANumber) {
    const ReopenRequest request{"kwin-1", "", 4294967295u};
    EXPECT_EQ(ReopenRequest::decode(request.encode()), request);
    const struct {
        const char* text;
        std::optional<std::uint32_t> time;
    } cases[] = {
        {"42", 42},
        {"0000000042", 42},
        {"4294967295", 4294967295u},
        {"4294967296", std::nullopt},
        {"99999999999", std::nullopt},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
    };
    // Each text is tried both as a user-time line, where a bad one leaves userTime empty yet keeps
    // the token and counts no drop, and after "_TIME" in a startup id, where startupIdTime must
    // agree; leading zeros pass, while 4294967296 (one past the 32-bit range), zero, signs, hex
    // and spaces are refused.
    for (const auto& c : cases) {
        int dropped = 0;
        const auto decoded = ReopenRequest::decode(
            std::string("reopen\nuser-time ") + c.text + "\nactivation-token t\n", &dropped);
        ASSERT_TRUE(decoded) << c.text;
        EXPECT_EQ(decoded->userTime, c.time) << c.text;
        EXPECT_EQ(decoded->activationToken, "t") << c.text;
        EXPECT_EQ(dropped, 0) << c.text << ": no token was dropped";
        EXPECT_EQ(ReopenRequest::startupIdTime(std::string("host;1;2_TIME") + c.text), c.time)
            << c.text;
    }
    // The last "_TIME" counts; without one there is no time.
    EXPECT_EQ(ReopenRequest::startupIdTime("a_TIME1_TIME7"), 7u);
    EXPECT_EQ(ReopenRequest::startupIdTime("launcher-1234"), std::nullopt);
    // Zero asks for no activation: not sent.
    EXPECT_EQ((ReopenRequest{"", "", 0u}).encode(), "reopen\n");
}

} // namespace
} // namespace lumaret
