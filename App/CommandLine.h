#pragma once

#include <string>
#include <vector>

namespace lumaret {

// What the program's arguments ask for. Read before anything else starts (no
// display, no other instance is asked): help and the version are printed at
// once, anything unknown is a usage error.
struct CommandLine {
    enum class Action { run, help, version, usageError };

    Action action = Action::run;
    // The text to print: the help or version for standard output, the error
    // for standard error.
    std::string text;

    static constexpr int usageErrorStatus = 2;

    static CommandLine parse(const std::vector<std::string>& arguments);
    static std::string helpText();
    // Where the sample touchpad recordings are: the installed folder found
    // relative to the program, else a description of where to look.
    static std::string recordingsFolder();
    static std::string versionText();

private:
    static CommandLine usageError(const std::string& argument);
};

} // namespace lumaret
