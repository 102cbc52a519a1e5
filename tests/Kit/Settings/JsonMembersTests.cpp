/*
 * Tests jsonMembersAsWritten, which splits a text's top-level JSON object into its member names,
 * decoded, each paired with the raw text of its value as written. It also reports whether any
 * inner object repeats a name. Text that is not one object gives no result.
 */
#include "Kit/Coding/JsonMembers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumaret {
namespace {

using Members = std::vector<std::pair<std::string, std::string_view>>;

TEST(JsonMembersAsWritten, MembersAreTheTopLevelNamesAndTheirTextInOrder) {
    // Brackets and braces inside strings, an escaped quote, the bytes before the opening brace and
    // surrounding whitespace must not disturb the slicing. The escaped name decodes to a second
    // "a", which stays as its own entry in its place.
    const std::string text = "\xEF\xBB\xBF { \"a\" : [1, {\"}\": \"]\"}] ,\"b\":\"x\\\"}\","
                             "\"\\u0061\": -1.5e3 ,\"c\":{},\"d\":null\n}";
    const std::optional<JsonMembersAsWritten> object = jsonMembersAsWritten(text);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->members, (Members{{"a", R"([1, {"}": "]"}])"},
                                        {"b", R"("x\"}")"},
                                        {"a", "-1.5e3"},
                                        {"c", "{}"},
                                        {"d", "null"}}));
    // A repeat among the top-level names does not set repeatedWithin; only inner objects count.
    EXPECT_FALSE(object->repeatedWithin);
    for (const char* notAnObject : {"[1]", "\"{\"", "", "  "})
        EXPECT_FALSE(jsonMembersAsWritten(notAnObject)) << notAnObject;
    EXPECT_EQ(jsonMembersAsWritten(" {} ")->members, Members{});
}

TEST(JsonMembersAsWritten, TellsANameWrittenTwiceInAnyInnerObject) {
    const struct {
        const char* text;
        bool repeatedWithin;
    } cases[] = {
        {R"({"a": 1, "a": 2})", false}, // the outermost object's own are in the members
        {R"({"a": {"x": 1, "y": 2, "x": 3}})", true},
        {R"({"a": [1, [{"x": 1}, {"y": {"z": 1, "z": 2}}]]})", true},
        {R"({"a": {"x": 1, "\u0078": 2}})", true}, // the same name, escaped
        {R"({"a": [{"x": 1, "y": 2}, {"x": 1, "y": 2}]})", false},
        {R"({"a": {"x": {"x": {"x": 1}}}})", false},
        {R"({"a": {"x": "x", "y": "x"}, "b": {"x": 1}})", false},
        {R"({"a": {"x\"": 1, "x": 2, "x\\": 3}})", false},
        {R"({"a": [{"x": 1, "y": [{"p": 1}, {"q": 2}], "z": 2}, {"x": 1, "x": 2}]})", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonMembersAsWritten(c.text)->repeatedWithin, c.repeatedWithin) << c.text;
}

} // namespace
} // namespace lumaret
