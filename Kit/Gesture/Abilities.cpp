/*
 * Decides, for each edge and corner action, which notice (if any) keeps it from running on this
 * machine, and from that which edges of a layout are blocked. A missing capability is tested
 * before the Accessibility permission, so when both are lacking the capability's notice is the one
 * returned.
 */
#include "Kit/Gesture/Abilities.h"

#include "Kit/Gesture/ActionLayout.h"

#include <array>

namespace lumaret {

namespace {

// UTF-8 forms of tab and of every space separator (general category Zs).
constexpr std::array<std::string_view, 18> blankSequences{"\t",           " ",
                                                          "\xC2\xA0",     "\xE1\x9A\x80",
                                                          "\xE2\x80\x80", "\xE2\x80\x81",
                                                          "\xE2\x80\x82", "\xE2\x80\x83",
                                                          "\xE2\x80\x84", "\xE2\x80\x85",
                                                          "\xE2\x80\x86", "\xE2\x80\x87",
                                                          "\xE2\x80\x88", "\xE2\x80\x89",
                                                          "\xE2\x80\x8A", "\xE2\x80\xAF",
                                                          "\xE2\x81\x9F", "\xE3\x80\x80"};

// Length in bytes of the blank sequence at the start of `text`, or 0 when it starts with none;
// multi-byte forms are matched whole, so a lone lead byte is not blank.
std::size_t blankPrefixLength(std::string_view text) {
    for (std::string_view blank : blankSequences)
        if (text.starts_with(blank))
            return blank.size();
    return 0;
}

// Nothing but spaces and tabs; a line break is content, so such a name is not blank.
bool isBlankShortcutName(std::string_view name) {
    // An empty name, which is what an absent shortcut becomes, skips the loop and counts as blank.
    while (!name.empty()) {
        const std::size_t length = blankPrefixLength(name);
        if (length == 0)
            return false;
        name.remove_prefix(length);
    }
    return true;
}

std::optional<Notice> needsAccessibility(const Abilities& abilities) {
    if (!abilities.accessibility)
        return Notice::needsAccessibility;
    return std::nullopt;
}

} // namespace

std::optional<Notice> notice(SlideAction action, const Abilities& abilities) {
    switch (action) {
    case SlideAction::none:
        return std::nullopt;
    // The capability test comes first: with neither volume control nor Accessibility, the notice
    // is noVolumeControl.
    case SlideAction::volume:
        if (!abilities.volume)
            return Notice::noVolumeControl;
        return needsAccessibility(abilities);
    case SlideAction::brightness:
        if (!abilities.brightness)
            return abilities.brightnessRefusal;
        // A display driven over DDC/CI needs no permission to post events.
        if (abilities.brightnessByKeys)
            return needsAccessibility(abilities);
        return std::nullopt;
    case SlideAction::keyboard:
        if (!abilities.keyboard)
            return Notice::noKeyboardBacklight;
        return needsAccessibility(abilities);
    case SlideAction::tracks:
    case SlideAction::scrub:
    case SlideAction::zoom:
    case SlideAction::tabs:
    case SlideAction::scroll:
        return needsAccessibility(abilities);
    }
    // Reached only for a value outside the enumeration; such an action gets no notice.
    return std::nullopt;
}

std::optional<Notice> notice(CornerAction action, const Abilities& abilities,
                             std::optional<std::string_view> shortcut) {
    switch (action) {
    case CornerAction::mute:
        if (!abilities.mute)
            return Notice::noMuteControl;
        return needsAccessibility(abilities);
    case CornerAction::playPause:
        return needsAccessibility(abilities);
    case CornerAction::shortcut:
        // A name of only blanks, say two spaces and a tab, is treated as no name at all.
        if (isBlankShortcutName(shortcut.value_or(std::string_view{})))
            return Notice::noShortcutChosen;
        return std::nullopt;
    case CornerAction::none:
    case CornerAction::missionControl:
    case CornerAction::appExpose:
    case CornerAction::showDesktop:
    case CornerAction::screenshot:
    case CornerAction::lockScreen:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Notice> notice(CornerAction action, const Abilities& abilities) {
    // Without a name the Shortcut case would always report noShortcutChosen, so this overload
    // leaves it out instead.
    if (action == CornerAction::shortcut)
        return std::nullopt;
    return notice(action, abilities, std::nullopt);
}

EdgeSet ActionLayout::blockedEdges(const Abilities& abilities) const {
    EdgeSet blocked;
    // Only edges with an entry are visited, and a `none` entry yields no notice, so it is never
    // blocked. Corners play no part.
    for (const auto& [edge, action] : edges)
        if (notice(action, abilities))
            blocked.insert(edge);
    return blocked;
}

} // namespace lumaret
