/*
 * Converts an X11 state mask by testing four masks from a table; ShiftMask|Mod4Mask, for example,
 * yields shift|command, and any bit without an entry adds nothing.
 */
#include "Platform/Keyboard/X11ModifierMapping.h"

#include "Platform/Input/InputEvents.h"

#include <X11/X.h>

#include <array>
#include <utility>

namespace lumaret {

std::uint64_t modifierFlagsFromX11State(unsigned int state) {
    static constexpr std::array<std::pair<unsigned int, std::uint64_t>, 4> table{{
        {ShiftMask, ModifierFlag::shift},
        {ControlMask, ModifierFlag::control},
        {Mod1Mask, ModifierFlag::option},
        {Mod4Mask, ModifierFlag::command},
    }};
    std::uint64_t flags = 0;
    for (const auto& [mask, flag] : table)
        if ((state & mask) != 0)
            flags |= flag;
    return flags;
}

} // namespace lumaret
