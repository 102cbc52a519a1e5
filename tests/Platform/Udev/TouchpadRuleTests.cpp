// The shipped touchpad rule, evaluated against device properties the way udev
// matches them (== and != on ACTION, SUBSYSTEM, KERNEL and ENV{...}, with
// shell globs), to see which event nodes it opens to the user at the seat.
#include <gtest/gtest.h>

#include <fnmatch.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace lumaret {
namespace {

using Device = std::map<std::string, std::string>;

// The rule file comes from the folder the build passes in as LUMARET_UDEV_RULES_FOLDER.
const std::filesystem::path rules =
    std::filesystem::path(LUMARET_UDEV_RULES_FOLDER) / "70-lumaret-touchpad.rules";

// Whether one rule line matches the device and grants access to it.
bool grants(const std::string& line, const Device& device) {
    // Captures the key (with an optional {NAME} suffix), the operator and the quoted value; "=="
    // is listed before "=" so a match is not read as an assignment.
    static const std::regex key(R"re(([A-Z]+(?:\{[A-Za-z_]+\})?)\s*(==|!=|\+=|=)\s*"([^"]*)")re");
    bool grantsAccess = false;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), key);
         it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        const std::string op = (*it)[2];
        const std::string value = (*it)[3];
        // A key the device lacks is compared as an empty string, so a != test passes for it;
        // fnmatch treats the value as a shell glob, so "event*" matches event5 but not mouse2.
        if (op == "==" || op == "!=") {
            const auto found = device.find(name);
            const std::string actual = found == device.end() ? "" : found->second;
            const bool equal = ::fnmatch(value.c_str(), actual.c_str(), 0) == 0;
            // One failed match rejects the whole line, whatever it assigns.
            if (equal != (op == "=="))
                return false;
        } else if ((name == "TAG" && value == "uaccess") || name == "MODE" || name == "GROUP") {
            grantsAccess = true;
        }
    }
    return grantsAccess;
}

bool opened(const Device& device) {
    std::ifstream file(rules);
    // EXPECT, so a missing file fails the test but lets it go on with no line granting access.
    EXPECT_TRUE(file.is_open()) << rules;
    std::string line;
    bool any = false;
    while (std::getline(file, line)) {
        if (!line.empty() && line.front() != '#')
            any = any || grants(line, device);
    }
    return any;
}

// Each property becomes an ENV{...} key on an input event node being added, the form the rule
// lines match against.
Device eventNode(std::map<std::string, std::string> properties) {
    Device device{{"ACTION", "add"}, {"SUBSYSTEM", "input"}, {"KERNEL", "event5"}};
    for (auto& [name, value] : properties)
        device["ENV{" + name + "}"] = value;
    return device;
}

TEST(TouchpadRule, OpensTouchpadsAndNothingThatIsAlsoAKeyboard) {
    const struct {
        const char* name;
        Device device;
        bool expected;
    } cases[] = {
        {"a touchpad", eventNode({{"ID_INPUT", "1"}, {"ID_INPUT_TOUCHPAD", "1"}}), true},
        {"a touchpad that is also a keyboard",
         eventNode({{"ID_INPUT_TOUCHPAD", "1"}, {"ID_INPUT_KEYBOARD", "1"}}), false},
        {"a keyboard", eventNode({{"ID_INPUT_KEYBOARD", "1"}}), false},
        {"a mouse", eventNode({{"ID_INPUT_MOUSE", "1"}}), false},
        {"a touchpad's mouse node",
         Device{{"ACTION", "add"},
                {"SUBSYSTEM", "input"},
                {"KERNEL", "mouse2"},
                {"ENV{ID_INPUT_TOUCHPAD}", "1"}},
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(opened(c.device), c.expected) << c.name;
}

} // namespace
} // namespace lumaret
