#pragma once

#include "Kit/Touch/TouchpadStatus.h"
#include "Platform/Input/UinputAccess.h"

#include <string>
#include <string_view>
#include <vector>

namespace lumaret {

// What stands between Lumaret and input access, as last looked: the virtual
// keyboard's node (missing, or not open to the user) and touchpads that cannot
// be read. It words each case for the log, the tray's tooltip, the panel and
// the welcome window, so that each says what is really missing and how to
// give it. Every step still to come is counted at once: a missing node needs
// the module and, unless it is installed, the rule that opens the node the
// module makes, so the count only ever goes down.
struct InputAccessState {
    // What the user still has to do, in the order it is best done.
    enum class Step { loadModule, keyboardRule, touchpadRule };

    static constexpr std::string_view touchpadRule = TouchpadStatus::rule;
    static constexpr std::string_view keyboardRule = "70-lumaret-uinput.rules";

    UinputAccess keyboard = UinputAccess::writable;
    bool touchpadsUnreadable = false;
    // The virtual keyboard's rule is where udev reads it (asked only while the
    // node is missing): the node the module makes opens to the user at once.
    bool keyboardRuleInstalled = false;
    // No touchpad was found: input access can be ready with nothing to read.
    bool noTouchpad = false;

    bool ready() const { return steps().empty(); }
    std::vector<Step> steps() const;
    bool needs(Step step) const;
    // Whether a rule is among the steps (and so its commands are shown).
    bool needsRule() const { return needs(Step::keyboardRule) || needs(Step::touchpadRule); }

    // The welcome window while waiting: "One permission, and Lumaret is
    // ready", counting what is missing (steps once the module is one); once
    // ready, whether a touchpad was found.
    std::string headline() const;
    std::string subtitle() const;
    // What the commands below it do.
    std::string instructions() const;
    // What Lumaret reads, and that the rules open nothing else while rules
    // are to be installed.
    std::string privacyNote() const;
    // The commands of the missing steps, one per line (rule files quoted as
    // shell words).
    std::string commands(const std::string& touchpadRulePath,
                         const std::string& keyboardRulePath) const;
    // One sentence per missing step, for the general page.
    std::string missingLines() const;

    // The keyboard half in a few words for the tray's tooltip; empty while
    // writable.
    static std::string_view keyboardHeadline(UinputAccess access);
    // What is wrong without how to mend it, short enough for the panel's
    // header (whose tooltip carries the words above).
    static std::string_view keyboardShortHeadline(UinputAccess access);
    // The log line that says what is wrong with `node` and how to mend it;
    // empty while writable.
    static std::string keyboardLogLine(UinputAccess access, const std::string& node);

    bool operator==(const InputAccessState&) const = default;
};

} // namespace lumaret
