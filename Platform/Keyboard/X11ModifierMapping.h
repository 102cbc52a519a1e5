#pragma once

#include <cstdint>

namespace lumaret {

// The modifier flag bits (ModifierFlag) of an X11 key-and-button state mask:
// Shift, Control, Mod1 (Alt) as Option and Mod4 (Super) as Command. Lock,
// Num Lock, the other modifiers and the pointer buttons carry no flag.
std::uint64_t modifierFlagsFromX11State(unsigned int state);

} // namespace lumaret
