#include "Platform/Input/InputEvents.h"
#include "Platform/Keyboard/KeyboardState.h"
#include "Platform/Keyboard/X11ModifierMapping.h"

#include <gtest/gtest.h>

// After the test framework: Xlib's macros clash with its names.
#include <X11/X.h>

namespace lumaret {
namespace {

struct MaskCase {
    unsigned int state;
    std::uint64_t flags;
};

TEST(X11ModifierMapping, MapsEachModifierToItsFlagAndIgnoresTheRest) {
    const MaskCase cases[] = {
        {0, 0},
        {ShiftMask, ModifierFlag::shift},
        {ControlMask, ModifierFlag::control},
        {Mod1Mask, ModifierFlag::option},
        {Mod4Mask, ModifierFlag::command},
        {ShiftMask | Mod1Mask, ModifierFlag::shift | ModifierFlag::option},
        {ShiftMask | ControlMask | Mod1Mask | Mod4Mask,
         ModifierFlag::shift | ModifierFlag::control | ModifierFlag::option |
             ModifierFlag::command},
        // Caps Lock, Num Lock (Mod2), Mod3, AltGr (Mod5) and the buttons carry no flag.
        {LockMask | Mod2Mask | Mod3Mask | Mod5Mask, 0},
        {Button1Mask | Button3Mask | Button5Mask, 0},
        // A held button does not hide the Option of a fine slide.
        {Button1Mask | Mod2Mask | Mod1Mask, ModifierFlag::option},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(modifierFlagsFromX11State(c.state), c.flags) << "state 0x" << std::hex << c.state;
}

class FixedKeyboardState final : public KeyboardState {
public:
    explicit FixedKeyboardState(std::uint64_t flags) : flags_(flags) {}
    std::uint64_t modifierFlags() override { return flags_; }

private:
    std::uint64_t flags_;
};

TEST(KeyboardState, InstalledStateAnswersUntilReplaced) {
    KeyboardState::install(std::make_shared<FixedKeyboardState>(ModifierFlag::option));
    EXPECT_EQ(KeyboardState::shared().modifierFlags(), ModifierFlag::option);
    const auto held = KeyboardState::sharedPointer();
    KeyboardState::install(std::make_shared<NoKeyboardState>());
    EXPECT_EQ(KeyboardState::shared().modifierFlags(), 0u);
    // Whoever still holds the old one keeps a working object.
    EXPECT_EQ(held->modifierFlags(), ModifierFlag::option);
    KeyboardState::install(nullptr);
}

} // namespace
} // namespace lumaret
