/*
 * Checks where PanelPlacement puts the 340 px panel on a 1440 × 900 screen whose area below the 28
 * px menu bar is available, and how PanelKeys maps key presses to panel commands. Placement runs
 * from the tray icon's rectangle, the screen and the content height, and optionally the window
 * manager's frame margins. It returns the target rectangle and the available height, or nothing
 * without a screen.
 */
#include "App/UI/Panel/PanelKeys.h"
#include "App/UI/Panel/PanelPlacement.h"

#include <gtest/gtest.h>

namespace lumaret::test {
namespace {

// The first rectangle is the whole screen, and the second is its available area starting below a
// 28 px bar.
const PanelPlacement::Screen laptop{QRectF(0, 0, 1440, 900), QRectF(0, 28, 1440, 872)};

struct PlacementCase {
    const char* name;
    std::optional<QRectF> anchor;
    double contentHeight;
    QRect target;
};

// Example: the icon centre 1010 minus half of 340 gives x 840, and 4 + 20 + 8 gives y 32. The
// right limit is 1440 - 8 - 340 = 1092. A bottom tray at y 876 opens above it at 876 - 8 - 400 =
// 468.
TEST(PanelPlacement, PlacesUnderTheTrayIconWithinTheScreen) {
    // With no usable anchor, including an empty rectangle, the panel goes to 1092, 28 + 8 = 36. A
    // tall page under the icon is capped at 900 - 8 - 32 = 860.
    const PlacementCase cases[] = {
        // 8 px under the icon, centred on it.
        {"under the icon", QRectF(1000, 4, 20, 20), 480, QRect(840, 32, 340, 480)},
        // Near the left edge it stops 8 px in; near the right edge 8 px in.
        {"left edge", QRectF(10, 4, 20, 20), 480, QRect(8, 32, 340, 480)},
        {"right edge", QRectF(1420, 4, 20, 20), 480, QRect(1092, 32, 340, 480)},
        // No place from the tray: top right of the screen, 8 px in.
        {"no tray place", std::nullopt, 300, QRect(1092, 36, 340, 300)},
        {"empty tray place", QRectF(0, 0, 0, 0), 300, QRect(1092, 36, 340, 300)},
        // A tall page stops 8 px above the bottom of the available area.
        {"tall page", QRectF(1000, 4, 20, 20), 5000, QRect(840, 32, 340, 860)},
        // A tray at the bottom opens the panel above the icon.
        {"bottom tray", QRectF(1000, 876, 20, 20), 400, QRect(840, 468, 340, 400)},
        {"bottom tray, tall page", QRectF(1000, 876, 20, 20), 5000, QRect(840, 36, 340, 832)},
    };
    for (const PlacementCase& c : cases) {
        const auto result = PanelPlacement::place({c.anchor, laptop, c.contentHeight});
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(result->target, c.target) << c.name;
    }
}

// The available height is the room between the panel's top and 8 px above the screen's bottom.
// Without a screen, place returns nullopt.
TEST(PanelPlacement, PublishesTheRoomAndNeedsAScreen) {
    const auto result = PanelPlacement::place({QRectF(1000, 4, 20, 20), laptop, 100});
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->available, 900 - 32 - 8);
    EXPECT_EQ(PanelPlacement::place({QRectF(1000, 4, 20, 20), std::nullopt, 100}), std::nullopt);
}

// Fractional values round: 1010.3 - 170 gives 840, 4 + 20.4 + 8 gives 32, and a 100.5 content
// height gives 101. On a 320 px screen the right limit 320 - 8 - 340 goes negative to -28 and is
// kept, not clamped to the left margin.
TEST(PanelPlacement, FractionalPlacesTakeWholePixelsAndANarrowScreenKeepsTheRightLimit) {
    const auto result = PanelPlacement::place({QRectF(1000.3, 4, 20, 20.4), laptop, 100.5});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->target.left(), 840);
    EXPECT_EQ(result->target.top(), 32);
    EXPECT_EQ(result->target.height(), 101);
    EXPECT_EQ(result->target.width(), 340);

    const PanelPlacement::Screen narrow{QRectF(0, 0, 320, 600), QRectF(0, 0, 320, 600)};
    const auto squeezed = PanelPlacement::place({std::nullopt, narrow, 100});
    ASSERT_TRUE(squeezed);
    EXPECT_EQ(squeezed->target.left(), 320 - 348);
}

// The frame margins count as part of the window. The left edge is 1440 - 8 - 1 - 340 = 1091, the
// top is 28 + 8 + 20 = 56, and a tall page leaves 900 - 1 - 8 - 56 = 835.
TEST(PanelPlacement, AWindowManagersFrameStaysOnTheScreenWithTheWindow) {
    // Borders of 1 px and a 20 px title bar around the window without a tray.
    const QMarginsF frame(1, 20, 1, 1);
    const auto fits = PanelPlacement::place({std::nullopt, laptop, 300, frame});
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->target, QRect(1440 - 8 - 1 - 340, 28 + 8 + 20, 340, 300));
    // A tall page: the frame's bottom edge too stops 8 px above the screen's.
    const auto tall = PanelPlacement::place({std::nullopt, laptop, 5000, frame});
    ASSERT_TRUE(tall);
    EXPECT_DOUBLE_EQ(tall->available, 900 - 1 - 8 - (28 + 8 + 20));
    EXPECT_EQ(tall->target.bottom() + 1 + 1, 900 - 8);
}

struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    PanelKeyCommand command;
};

// Escape cancels whatever modifiers are held. Other shortcuts need exactly Control, with the
// keypad flag ignored. Shift only turns Ctrl+Z into redo, and Alt, Meta or Shift with W, or W with
// no modifier, decides nothing.
TEST(PanelKeyTable, DecidesByKeyAndExactModifiers) {
    const KeyCase cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, PanelKeyCommand::cancel},
        {Qt::Key_Escape, Qt::ShiftModifier | Qt::ControlModifier, PanelKeyCommand::cancel},
        {Qt::Key_W, Qt::ControlModifier, PanelKeyCommand::close},
        {Qt::Key_W, Qt::ControlModifier | Qt::KeypadModifier, PanelKeyCommand::close},
        {Qt::Key_W, Qt::ShiftModifier | Qt::ControlModifier, PanelKeyCommand::none},
        {Qt::Key_W, Qt::AltModifier | Qt::ControlModifier, PanelKeyCommand::none},
        {Qt::Key_W, Qt::MetaModifier | Qt::ControlModifier, PanelKeyCommand::none},
        {Qt::Key_W, Qt::NoModifier, PanelKeyCommand::none},
        {Qt::Key_Q, Qt::ControlModifier, PanelKeyCommand::quit},
        {Qt::Key_V, Qt::ControlModifier, PanelKeyCommand::paste},
        {Qt::Key_C, Qt::ControlModifier, PanelKeyCommand::copy},
        {Qt::Key_X, Qt::ControlModifier, PanelKeyCommand::cut},
        {Qt::Key_A, Qt::ControlModifier, PanelKeyCommand::selectAll},
        {Qt::Key_Z, Qt::ControlModifier, PanelKeyCommand::undo},
        {Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier, PanelKeyCommand::redo},
        {Qt::Key_Comma, Qt::ControlModifier, PanelKeyCommand::none},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(PanelKeys::decide(c.key, c.modifiers), c.command) << c.key << " " << c.modifiers;
    // slot gives the slot name used for edit commands and null for commands with none, such as
    // close.
    EXPECT_STREQ(PanelKeys::slot(PanelKeyCommand::selectAll), "selectAll");
    EXPECT_EQ(PanelKeys::slot(PanelKeyCommand::close), nullptr);
}

} // namespace
} // namespace lumaret::test
