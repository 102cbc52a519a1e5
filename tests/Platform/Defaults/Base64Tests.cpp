/*
 * Tests the base64 codec three ways: against the standard vectors, by round-tripping every byte
 * value, and by checking that malformed text is rejected. All checks go through base64Encode,
 * base64Decode and toBytes.
 */
#include "Platform/Defaults/Base64.h"
#include "Platform/Defaults/UserDefaults.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    // Each pair is a plain text and its padded encoding. Lengths 0 to 6 cover every form: no
    // padding, one '=' and two '='.
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(base64Encode(toBytes(plain)), encoded);
        EXPECT_EQ(base64Decode(encoded), toBytes(plain)) << encoded;
    }
}

TEST(Base64, RoundTripsEveryByteValue) {
    Bytes all;
    for (int i = 0; i < 256; ++i)
        all.push_back(static_cast<std::uint8_t>(255 - i));
    // The prefix lengths are 0, 37, 74, 111, 148, 185 and 222. Their remainders modulo 3 cycle
    // through 0, 1 and 2, so each padding form is round-tripped. The next step, 259, is past the
    // end, so the full 256 bytes are checked separately below.
    for (std::size_t length = 0; length <= all.size(); length += 37) {
        const Bytes part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(base64Decode(base64Encode(part)), part);
    }
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
}

TEST(Base64, RejectsMalformedText) {
    for (const char* bad : {"Zg", "Zg=", "Z===", "====", "=Zg=", "Zg==Zg==", "Zh==", "Zm9=",
                            "Zm9v\n", "Zm 9", "Zm9-", "Zm9_", "\xff\xff\xff\xff", "Zm\0v"}) {
        EXPECT_FALSE(base64Decode(bad).has_value()) << bad;
    }
    // In the list above, "Zm\0v" decays to a C string that stops at the NUL. This call passes all
    // four bytes, embedded NUL included, through an explicit length.
    EXPECT_FALSE(base64Decode(std::string_view("Zm\0v", 4)).has_value());
}

} // namespace
} // namespace lumaret
