// Writes a settings file whose only changes from the defaults are
// per-application rules, for the desktop tests that start the real program:
//   write_app_rules DEFAULTS.json BUNDLE-ID=EDGE:ACTION...
// (one edge per rule, names as stored: "org.example.Notes=right:scroll").
#include "Kit/Gesture/Actions.h"
#include "Kit/Gesture/EnumNames.h"
#include "Kit/LumaretSettings.h"
#include "Platform/Defaults/JsonFileDefaults.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace lumaret;
    if (argc < 3) {
        std::fputs("usage: write_app_rules DEFAULTS.json BUNDLE-ID=EDGE:ACTION...\n", stderr);
        return 2;
    }
    LumaretSettings settings;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const std::size_t equals = argument.find('=');
        const std::size_t colon = argument.find(':', equals);
        const auto edge = fromString<Edge>(argument.substr(equals + 1, colon - equals - 1));
        const auto action = colon == std::string::npos
                                ? std::nullopt
                                : fromString<SlideAction>(argument.substr(colon + 1));
        if (equals == std::string::npos || !edge || !action) {
            std::fprintf(stderr, "write_app_rules: not BUNDLE-ID=EDGE:ACTION: %s\n", argv[i]);
            return 2;
        }
        AppRule rule;
        rule.bundleID = argument.substr(0, equals);
        rule.name = rule.bundleID;
        rule.enabled = true;
        rule.edges = {{*edge, *action}};
        settings.setRule(rule);
    }
    JsonFileDefaults defaults(argv[1]);
    return settings.save(defaults, "settings") ? 0 : 1;
}
