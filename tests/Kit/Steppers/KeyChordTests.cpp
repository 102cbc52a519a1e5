/*
 * Checks KeyChord::forStep, which picks the chord sent for one step of a slide action in one
 * direction, given an optional application identifier. The table covers each action that has a
 * chord, the scrub modifiers for the player identifiers, and actions that send nothing. A sweep
 * then checks that no action ever sets option.
 */
#include "Kit/Gesture/KeyChord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace lumaret {
namespace {

// The expected value is nullopt when the action sends no keys.
struct ChordCase {
    SlideAction action;
    bool forward;
    std::optional<std::string_view> bundleID;
    std::optional<KeyChord> expected;
};

// One identifier whose scrub chord gains shift.
constexpr std::string_view player = "vlc";

// Key codes are written out: they are the virtual key codes the key sender translates.
TEST(KeyChord, StepChordsByActionDirectionAndApplication) {
    // Backward tabs adds shift, while backward zoom switches key instead. Only scrub depends on
    // the identifier, and only on an exact match.
    const ChordCase cases[] = {
        {SlideAction::tabs, true, std::nullopt, KeyChord{.key = 48, .control = true}},
        {SlideAction::tabs, false, std::nullopt,
         KeyChord{.key = 48, .control = true, .shift = true}},
        {SlideAction::zoom, true, std::nullopt, KeyChord{.key = 24, .command = true}},
        {SlideAction::zoom, false, std::nullopt, KeyChord{.key = 27, .command = true}},
        {SlideAction::scrub, true, std::nullopt, KeyChord{.key = 124}},
        {SlideAction::scrub, false, "com.example.player", KeyChord{.key = 123}},
        // The player's shortest jump, under either of its desktop entry ids.
        {SlideAction::scrub, true, "VLC", KeyChord{.key = 124, .shift = true}},
        {SlideAction::scrub, false, player, KeyChord{.key = 123, .shift = true}},
        {SlideAction::scrub, true, "org.videolan.VLC", KeyChord{.key = 124, .shift = true}},
        // Only a whole identifier matches.
        {SlideAction::scrub, true, "org.videolan.VLC.helper", KeyChord{.key = 124}},
        {SlideAction::scrub, true, "vlc-cache-gen", KeyChord{.key = 124}},
        {SlideAction::scrub, true, "", KeyChord{.key = 124}},
        // The player's modifiers belong to scrubbing only.
        {SlideAction::tabs, true, player, KeyChord{.key = 48, .control = true}},
        {SlideAction::volume, true, player, std::nullopt},
        {SlideAction::scroll, true, std::nullopt, std::nullopt},
        {SlideAction::none, false, std::nullopt, std::nullopt},
    };
    for (const ChordCase& c : cases) {
        SCOPED_TRACE(testing::Message() << toString(c.action) << " forward " << c.forward << " app "
                                        << c.bundleID.value_or("<none>"));
        EXPECT_EQ(KeyChord::forStep(c.action, c.forward, c.bundleID), c.expected);
    }
}

// Covers every action and direction, with and without the player identifier.
TEST(KeyChord, OptionIsNeverSet) {
    const std::optional<std::string_view> apps[] = {std::nullopt, player};
    for (SlideAction action : allCases<SlideAction>()) {
        for (bool forward : {true, false}) {
            for (const auto& app : apps) {
                const auto chord = KeyChord::forStep(action, forward, app);
                EXPECT_FALSE(chord && chord->option) << toString(action);
            }
        }
    }
}

} // namespace
} // namespace lumaret
