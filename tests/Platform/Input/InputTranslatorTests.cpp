/*
 * Checks how InputTranslator turns media keys, key chords and horizontal scroll into Linux input
 * events. Each keyboard or wheel call returns the events for one input, grouped into reports that
 * each end with SYN_REPORT. Modifiers are pressed before their key and released after it in
 * reverse order. The translator remembers which modifiers a key-down pressed, so its key-up
 * releases those and no others. Scroll pixels become high-resolution wheel units, with a running
 * remainder that emits one legacy notch per 120 units, and none of this may allocate.
 */
#include "Platform/Input/InputTranslator.h"

#include "tests/Support/AllocationCount.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <limits>

namespace lumaret {
namespace {

using Events = LinuxInputEvents;

// Builds a key event with value 1 for down and 0 for up.
LinuxInputEvent key(std::uint16_t code, bool down) {
    return {EV_KEY, code, down ? 1 : 0};
}
const LinuxInputEvent syn{EV_SYN, SYN_REPORT, 0};

SystemDefinedEvent mediaEvent(std::uint32_t keyType, bool down, bool fine) {
    // Builds a media-key event. The key type goes into data1 above the press or release state, and
    // the fine flag adds 0xA0000 to the state in the first field. For key type 7 pressed, data1 is
    // (7 << 16) | 0xA00 = 0x70A00.
    const std::uint64_t state = down ? 0xA00 : 0xB00;
    return {state | (fine ? 0xA0000u : 0u), 8, static_cast<std::int64_t>((keyType << 16) | state),
            -1};
}

TEST(InputTranslation, MediaKeyTypesMapToLinuxMediaKeys) {
    const std::pair<std::uint32_t, std::optional<std::uint16_t>> table[] = {
        {0, KEY_VOLUMEUP},       {1, KEY_VOLUMEDOWN},    {2, KEY_BRIGHTNESSUP},
        {3, KEY_BRIGHTNESSDOWN}, {7, KEY_MUTE},          {16, KEY_PLAYPAUSE},
        {17, KEY_NEXTSONG},      {18, KEY_PREVIOUSSONG}, {21, KEY_KBDILLUMUP},
        {22, KEY_KBDILLUMDOWN},  {4, std::nullopt},      {23, std::nullopt},
    };
    // Types 4 and 23 have no mapping and give nullopt.
    for (const auto& [type, expected] : table)
        EXPECT_EQ(linuxKeyForMediaKeyType(type), expected) << "key type " << type;
}

TEST(InputTranslation, VirtualKeysMapToLinuxKeys) {
    const std::pair<std::uint16_t, std::optional<std::uint16_t>> table[] = {
        {123, KEY_LEFT}, {124, KEY_RIGHT},  {24, KEY_EQUAL},     {27, KEY_MINUS},
        {48, KEY_TAB},   {0, std::nullopt}, {125, std::nullopt},
    };
    // Virtual keys 0 and 125 have no mapping.
    for (const auto& [virtualKey, expected] : table)
        EXPECT_EQ(linuxKeyForVirtualKey(virtualKey), expected) << "virtual key " << virtualKey;
}

TEST(InputTranslation, ChordModifiersMapToLinuxModifiers) {
    using Keys = ModifierKeys;
    const struct {
        std::uint64_t flags;
        Keys expected;
    } table[] = {
        {0, {}},
        {ModifierFlag::command, {KEY_LEFTCTRL}},
        {ModifierFlag::control, {KEY_LEFTCTRL}},
        {ModifierFlag::control | ModifierFlag::shift, {KEY_LEFTCTRL, KEY_LEFTSHIFT}},
        {ModifierFlag::command | ModifierFlag::control, {KEY_LEFTCTRL}},
        {ModifierFlag::option, {KEY_LEFTALT}},
        {ModifierFlag::shift, {KEY_LEFTSHIFT}},
    };
    // Command and Control both become left Control, and together they still give a single key.
    for (const auto& row : table)
        EXPECT_EQ(linuxModifiersForChord(row.flags), row.expected) << "flags " << row.flags;
}

TEST(InputTranslation, FinePressIsShiftAlone) {
    // The fine bits give Shift whether the state is a press or a release; without them nothing is
    // added.
    EXPECT_EQ(linuxModifiersForMediaKey(0xA0A00), ModifierKeys{KEY_LEFTSHIFT});
    EXPECT_EQ(linuxModifiersForMediaKey(0xA0B00), ModifierKeys{KEY_LEFTSHIFT});
    EXPECT_TRUE(linuxModifiersForMediaKey(0xA00).empty());
    EXPECT_TRUE(linuxModifiersForMediaKey(0xB00).empty());
}

TEST(InputTranslator, NormalMediaPressIsTheKeyAlone) {
    InputTranslator translator;
    EXPECT_EQ(translator.keyboard(mediaEvent(0, true, false)),
              (Events{key(KEY_VOLUMEUP, true), syn}));
    EXPECT_EQ(translator.keyboard(mediaEvent(0, false, false)),
              (Events{key(KEY_VOLUMEUP, false), syn}));
}

TEST(InputTranslator, FineMediaPressHoldsShiftAroundTheKey) {
    InputTranslator translator;
    // Shift goes down in a report of its own before the key, and comes up in its own report after
    // the key is released.
    EXPECT_EQ(translator.keyboard(mediaEvent(7, true, true)),
              (Events{key(KEY_LEFTSHIFT, true), syn, key(KEY_MUTE, true), syn}));
    EXPECT_EQ(translator.keyboard(mediaEvent(7, false, true)),
              (Events{key(KEY_MUTE, false), syn, key(KEY_LEFTSHIFT, false), syn}));
}

TEST(InputTranslator, ChordReleasesItsModifiersInReverseAfterTheKey) {
    InputTranslator translator;
    const std::uint64_t flags = ModifierFlag::control | ModifierFlag::shift;
    // Both modifiers share one report, which ends with a SYN before the key's own report.
    EXPECT_EQ(
        translator.keyboard(KeyboardEvent{48, true, flags}),
        (Events{key(KEY_LEFTCTRL, true), key(KEY_LEFTSHIFT, true), syn, key(KEY_TAB, true), syn}));
    EXPECT_EQ(translator.keyboard(KeyboardEvent{48, false, flags}),
              (Events{key(KEY_TAB, false), syn, key(KEY_LEFTSHIFT, false), key(KEY_LEFTCTRL, false),
                      syn}));
}

TEST(InputTranslator, KeyUpReleasesOnlyWhatItsKeyDownPressed) {
    InputTranslator translator;
    // A key-up whose key-down never came releases no modifier, even if its
    // flags name some: the user may be holding that modifier.
    EXPECT_EQ(translator.keyboard(KeyboardEvent{24, false, ModifierFlag::command}),
              (Events{key(KEY_EQUAL, false), syn}));
    // This press records Command, so the next key-up releases left Control even though its own
    // flags are 0.
    translator.keyboard(KeyboardEvent{24, true, ModifierFlag::command});
    EXPECT_EQ(translator.keyboard(KeyboardEvent{24, false, 0}),
              (Events{key(KEY_EQUAL, false), syn, key(KEY_LEFTCTRL, false), syn}));
}

TEST(InputTranslator, EventsNamingNoKeyAreDropped) {
    InputTranslator translator;
    // Virtual key 125 has no Linux key, so even its modifiers are not pressed.
    EXPECT_TRUE(translator.keyboard(KeyboardEvent{125, true, ModifierFlag::command}).empty());
    SystemDefinedEvent otherSubtype = mediaEvent(0, true, false);
    otherSubtype.subtype = 7;
    // Only the subtype that mediaEvent uses is read as a media key.
    EXPECT_TRUE(translator.keyboard(otherSubtype).empty());
    SystemDefinedEvent noState = mediaEvent(0, true, false);
    noState.data1 = 0;
    // A data1 of 0 carries no press or release state.
    EXPECT_TRUE(translator.keyboard(noState).empty());
    // Key type 5 maps to no key.
    EXPECT_TRUE(translator.keyboard(mediaEvent(5, true, false)).empty());
}

TEST(InputTranslator, HorizontalPixelsBecomeHighResolutionUnitsAndLegacyNotches) {
    InputTranslator translator;
    // A negative delta scrolls right, which is evdev's positive direction.
    EXPECT_EQ(translator.wheel(ScrollWheelEvent{2, 0, -5, 0}),
              (Events{{EV_REL, REL_HWHEEL_HI_RES, 10}, syn}));
    // 110 more units make 120: one legacy notch, nothing left over.
    EXPECT_EQ(translator.wheel(ScrollWheelEvent{2, 0, -55, 0}),
              (Events{{EV_REL, REL_HWHEEL_HI_RES, 110}, {EV_REL, REL_HWHEEL, 1}, syn}));
    // Each pixel becomes -2 units, so 30 gives -60; the remainder was back at 0 after the notch
    // above.
    EXPECT_EQ(translator.wheel(ScrollWheelEvent{2, 0, 30, 0}),
              (Events{{EV_REL, REL_HWHEEL_HI_RES, -60}, syn}));
    // Another -60 reaches -120, which is one notch to the left.
    EXPECT_EQ(translator.wheel(ScrollWheelEvent{2, 0, 30, 0}),
              (Events{{EV_REL, REL_HWHEEL_HI_RES, -60}, {EV_REL, REL_HWHEEL, -1}, syn}));
    // A zero delta produces no events at all, not even a SYN.
    EXPECT_TRUE(translator.wheel(ScrollWheelEvent{2, 0, 0, 0}).empty());
}

TEST(InputTranslator, ExtremeWheelDeltasSaturate) {
    InputTranslator translator;
    // INT32_MIN times -2 overflows, and the unit count is clamped to INT32_MAX instead of
    // wrapping.
    const auto left =
        translator.wheel(ScrollWheelEvent{2, 0, std::numeric_limits<std::int32_t>::min(), 0});
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(left.front(), (LinuxInputEvent{EV_REL, REL_HWHEEL_HI_RES,
                                             std::numeric_limits<std::int32_t>::max()}));
    const auto right =
        translator.wheel(ScrollWheelEvent{2, 0, std::numeric_limits<std::int32_t>::max(), 0});
    ASSERT_FALSE(right.empty());
    EXPECT_EQ(right.front(), (LinuxInputEvent{EV_REL, REL_HWHEEL_HI_RES,
                                              std::numeric_limits<std::int32_t>::min()}));
}

TEST(InputTranslator, TranslatesPressesChordsAndWheelStepsWithoutAllocating) {
    // The virtual devices get a key or a wheel step at a frame of a slide.
    InputTranslator translator;
    const std::uint64_t chord = ModifierFlag::command | ModifierFlag::option | ModifierFlag::shift;
    // made() reports the heap allocations from this point on.
    const testing::AllocationCount count;
    std::size_t events = 0;
    for (int frame = 0; frame < 20; ++frame) {
        // Alternating fine and plain presses also exercises the Shift wrap on every other frame.
        const bool fine = frame % 2 == 0;
        events += translator.keyboard(mediaEvent(0, true, fine)).size();
        events += translator.keyboard(mediaEvent(0, false, fine)).size();
        events += translator.keyboard(KeyboardEvent{124, true, chord}).size();
        events += translator.keyboard(KeyboardEvent{124, false, chord}).size();
        events += translator.wheel(ScrollWheelEvent{2, 0, -37, 0}).size();
    }
    EXPECT_EQ(count.made(), 0u);
    // Guards against a loop that allocated nothing only because it produced nothing.
    EXPECT_GT(events, 0u);
}

TEST(InputTranslator, AChordWithEveryModifierFitsItsEvents) {
    InputTranslator translator;
    const std::uint64_t flags = ModifierFlag::control | ModifierFlag::option | ModifierFlag::shift;
    // Three modifiers, a SYN, the key and a SYN: the longest press sequence here must come back
    // complete.
    EXPECT_EQ(translator.keyboard(KeyboardEvent{48, true, flags}),
              (Events{key(KEY_LEFTCTRL, true), key(KEY_LEFTALT, true), key(KEY_LEFTSHIFT, true),
                      syn, key(KEY_TAB, true), syn}));
    EXPECT_EQ(translator.keyboard(KeyboardEvent{48, false, flags}),
              (Events{key(KEY_TAB, false), syn, key(KEY_LEFTSHIFT, false), key(KEY_LEFTALT, false),
                      key(KEY_LEFTCTRL, false), syn}));
}

} // namespace
} // namespace lumaret
