/*
 * Turns an InputAccessState into user-facing words and shell commands. steps() decides what is
 * missing, in the order loadModule, keyboardRule, touchpadRule. needs, headline, subtitle,
 * instructions, privacyNote, commands and missingLines all derive from that list, so they name the
 * same steps. The static keyboard helpers word a single UinputAccess value for the tray, the panel
 * header and the log.
 */
#include "App/InputAccessState.h"

#include <algorithm>
#include <array>
#include <vector>

namespace lumaret {

namespace {

constexpr std::string_view loadModuleNow = "sudo modprobe uinput";
constexpr std::string_view loadModuleAtBoot =
    "echo uinput | sudo tee /etc/modules-load.d/uinput.conf";

// A path as one shell word: single-quoted unless it is plain.
std::string shellWord(const std::string& path) {
    // Plain means non-empty and made only of letters, digits and / . _ - +; anything else,
    // including an empty path, is quoted.
    const bool plain = !path.empty() &&
                       path.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789/._-+") == std::string::npos;
    if (plain)
        return path;
    std::string quoted = "'";
    for (const char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The commands that copy `rules` into udev's folder. Long commands go on
// several lines joined by the shell's backslash, and the rules' own folder is
// entered first, so that they read whole in a narrow box and still paste as
// they are.
std::vector<std::string> installCommands(const std::vector<std::string>& rules) {
    // No rules, no install commands, so commands() skips the copy step entirely.
    if (rules.empty())
        return {};
    const auto folderOf = [](const std::string& path) {
        const std::size_t slash = path.rfind('/');
        // A path without a slash has an empty folder, which forces the per-rule form below.
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    };
    const std::string folder = folderOf(rules.front());
    bool oneFolder = !folder.empty();
    for (const std::string& rule : rules)
        oneFolder = oneFolder && folderOf(rule) == folder;
    // Rules in different folders, or without a folder, each get their own install command naming
    // the full path.
    if (!oneFolder) {
        std::vector<std::string> commands;
        for (const std::string& rule : rules)
            commands.push_back("sudo install -m 0644 \\\n    " + shellWord(rule) +
                               " \\\n    /etc/udev/rules.d/");
        return commands;
    }
    std::string install = "sudo install -m 0644";
    for (std::size_t i = 0; i < rules.size(); ++i)
        install += (i == 0 ? " " : " \\\n    ") + shellWord(rules[i].substr(folder.size() + 1));
    return {"cd " + shellWord(folder), install + " \\\n    /etc/udev/rules.d/"};
}

std::string count(std::size_t n) {
    constexpr std::array<std::string_view, 4> words{"No", "One", "Two", "Three"};
    // Numbers 0 to 3 become words; anything larger reads "Some".
    return std::string(n < words.size() ? words[n] : "Some");
}

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // A comma goes between items and " and " before the last one, so parts a, b, c give "a, b
        // and c".
        if (i > 0)
            text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

} // namespace

std::vector<InputAccessState::Step> InputAccessState::steps() const {
    std::vector<Step> steps;
    // A missing node always needs the module, and also the keyboard rule unless that rule is
    // already installed. Missing with the rule installed gives one step; missing without it gives
    // two.
    if (keyboard == UinputAccess::missing)
        steps.push_back(Step::loadModule);
    // The node the module makes is root's until the rule is there too.
    if (keyboard == UinputAccess::notWritable ||
        (keyboard == UinputAccess::missing && !keyboardRuleInstalled))
        steps.push_back(Step::keyboardRule);
    if (touchpadsUnreadable)
        steps.push_back(Step::touchpadRule);
    return steps;
}

bool InputAccessState::needs(Step step) const {
    const std::vector<Step> missing = steps();
    // Rebuilds the step list on each call; the wording methods call it several times.
    return std::find(missing.begin(), missing.end(), step) != missing.end();
}

std::string InputAccessState::headline() const {
    const std::vector<Step> missing = steps();
    // Once ready, the headline differs only in whether a touchpad was found.
    if (missing.empty())
        return noTouchpad ? "Input access is ready" : "Lumaret is ready";
    // Once the module is missing, every item is called a step rather than a permission. Module
    // plus keyboard rule gives "Two steps, and Lumaret is ready".
    const std::string noun = needs(Step::loadModule) ? "step" : "permission";
    return count(missing.size()) + " " + noun + (missing.size() == 1 ? "" : "s") +
           ", and Lumaret is ready";
}

std::string InputAccessState::subtitle() const {
    if (ready())
        return noTouchpad ? "No touchpad was found. One plugged in later is picked up at once: "
                            "then slide along its edges to try it."
                          : "Input access is allowed. Slide along the edges of the touchpad to "
                            "try it.";
    std::vector<std::string> parts;
    if (needs(Step::loadModule))
        parts.emplace_back("load the uinput module");
    // Both rules fold into one phrase, so parts holds at most two entries. Module and keyboard
    // rule give "load the uinput module and install the udev rule for its virtual keyboard".
    if (needs(Step::keyboardRule) && needs(Step::touchpadRule))
        parts.emplace_back("install the two udev rules it ships");
    else if (needs(Step::keyboardRule))
        parts.emplace_back("install the udev rule for its virtual keyboard");
    else if (needs(Step::touchpadRule))
        parts.emplace_back("install the udev rule for the touchpad");
    return "Lumaret needs input access once: " + joined(parts) + ".";
}

std::string InputAccessState::instructions() const {
    std::string text;
    if (needs(Step::loadModule))
        text += "There is no /dev/uinput: the kernel's uinput module, which makes Lumaret's "
                "virtual keyboard, is not loaded. The first command loads it now, the second at "
                "every start of the computer. ";
    if (needs(Step::keyboardRule) && needs(Step::touchpadRule))
        text += "Lumaret ships two udev rules: " + std::string(touchpadRule) +
                " lets you read touchpads, " + std::string(keyboardRule) +
                " lets it press keys through its virtual keyboard. ";
    else if (needs(Step::keyboardRule))
        text += "Lumaret ships a udev rule, " + std::string(keyboardRule) +
                ", that lets it press keys through its virtual keyboard. ";
    else if (needs(Step::touchpadRule))
        text += "Lumaret ships a udev rule, " + std::string(touchpadRule) +
                ", that lets you read touchpads. ";
    // Nothing is needed: no text, and no closing sentence about commands.
    if (text.empty())
        return text;
    return text + "Run these commands in a terminal (sudo asks for your password); Lumaret turns "
                  "ready on its own.";
}

std::string InputAccessState::privacyNote() const {
    const std::string_view rest = " It does not record what you type or what is on your screen.";
    // While a rule is still to be installed, the note adds that the rules keep other devices
    // closed.
    if (needsRule())
        return "Lumaret reads touchpads only: the rules keep keyboards and other input devices "
               "closed." +
               std::string(rest);
    return "Lumaret reads touchpads only, never keyboards or other input devices." +
           std::string(rest);
}

std::string InputAccessState::commands(const std::string& touchpadRulePath,
                                       const std::string& keyboardRulePath) const {
    std::vector<std::string> lines;
    if (needs(Step::loadModule)) {
        lines.emplace_back(loadModuleNow);
        lines.emplace_back(loadModuleAtBoot);
    }
    // In the install list the touchpad rule comes before the keyboard rule, whatever the order of
    // steps.
    std::vector<std::string> rules;
    if (needs(Step::touchpadRule))
        rules.push_back(touchpadRulePath);
    if (needs(Step::keyboardRule))
        rules.push_back(keyboardRulePath);
    for (std::string& command : installCommands(rules))
        lines.push_back(std::move(command));
    // udev is reloaded and input and misc devices re-triggered only when a rule was copied, so the
    // new rules reach nodes that already exist.
    if (!rules.empty()) {
        lines.emplace_back("sudo udevadm control --reload");
        lines.emplace_back("sudo udevadm trigger --subsystem-match=input \\\n"
                           "    --subsystem-match=misc --action=change");
    }
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

std::string InputAccessState::missingLines() const {
    std::string text;
    for (const Step step : steps()) {
        if (!text.empty())
            text += "\n";
        switch (step) {
        case Step::loadModule:
            text += "The uinput module is not loaded.";
            break;
        case Step::keyboardRule:
            text += "The virtual keyboard's rule is not installed.";
            break;
        case Step::touchpadRule:
            text += "The touchpad's rule is not installed.";
            break;
        }
    }
    return text;
}

std::string_view InputAccessState::keyboardHeadline(UinputAccess access) {
    switch (access) {
    case UinputAccess::writable:
        return {};
    case UinputAccess::missing:
        return "Virtual keyboard missing: load the uinput module";
    case UinputAccess::notWritable:
        return "Virtual keyboard not allowed: install the rule";
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

std::string_view InputAccessState::keyboardShortHeadline(UinputAccess access) {
    const std::string_view whole = keyboardHeadline(access);
    // Cuts at the colon: "Virtual keyboard missing: load the uinput module" gives "Virtual
    // keyboard missing". The empty writable text stays empty, since find returns npos.
    return whole.substr(0, whole.find(':'));
}

std::string InputAccessState::keyboardLogLine(UinputAccess access, const std::string& node) {
    switch (access) {
    case UinputAccess::writable:
        return {};
    case UinputAccess::missing:
        return node + " does not exist: load the uinput module (" + std::string(loadModuleNow) +
               "; to load it at every boot: " + std::string(loadModuleAtBoot) +
               "); keys are pressed as soon as it is there";
    case UinputAccess::notWritable:
        return node + " cannot be opened for writing: install " + std::string(keyboardRule) +
               " (see man lumaret); keys are "
               "pressed as soon as it can";
    }
    return {};
}

} // namespace lumaret
