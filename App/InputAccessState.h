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
// give it.
struct InputAccessState {
    // What the user still has to do, in the order it is best done.
    enum class Step { loadModule, keyboardRule, touchpadRule };

    static constexpr std::string_view touchpadRule = TouchpadStatus::rule;
    static constexpr std::string_view keyboardRule = "70-lumaret-uinput.rules";

    UinputAccess keyboard = UinputAccess::writable;
    bool touchpadsUnreadable = false;

    bool ready() const { return steps().empty(); }
    std::vector<Step> steps() const;

    // The welcome window while waiting: "One permission, and Lumaret is
    // ready", counting what is missing (steps once the module is one).
    std::string headline() const;
    std::string subtitle() const;
    // What the commands below it do.
    std::string instructions() const;
    // The commands of the missing steps, one per line (rule files quoted as
    // shell words).
    std::string commands(const std::string& touchpadRulePath,
                         const std::string& keyboardRulePath) const;
    // One sentence per missing step, for the general page.
    std::string missingLines() const;

    // The keyboard half in a few words for the panel's header and the tray's
    // tooltip; empty while writable.
    static std::string_view keyboardHeadline(UinputAccess access);
    // The log line that says what is wrong with `node` and how to mend it;
    // empty while writable.
    static std::string keyboardLogLine(UinputAccess access, const std::string& node);

    bool operator==(const InputAccessState&) const = default;
};

} // namespace lumaret
