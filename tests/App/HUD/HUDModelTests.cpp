/*
 * Tests HUDModel, the state behind the heads-up display: a title, a leading symbol name, an
 * optional trailing one and an optional level. The tests check the empty starting state, that
 * every notice sets its own text and symbol while clearing the trailing symbol and the level, and
 * that brightness shows a titled level between a dim and a bright sun. Each symbol name used is
 * also checked against SymbolPainter, so the model never names one that cannot be drawn.
 */
#include "App/UI/HUDModel.h"
#include "App/UI/SymbolPainter.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(HUDModel, StartsEmptyWithTheDimSun) {
    const HUDModel model;
    EXPECT_EQ(model.title.value(), "");
    EXPECT_EQ(model.leading.value(), "sun.min.fill");
    EXPECT_EQ(model.trailing.value(), std::nullopt);
    EXPECT_EQ(model.level.value(), std::nullopt);
}

// The table pairs each notice with the symbol it must show. Several notices share one symbol.
TEST(HUDModel, PairsEveryNoticeWithItsTextAndSymbol) {
    struct Case {
        Notice notice;
        const char* symbol;
    };
    const Case cases[] = {
        {Notice::needsAccessibility, "hand.raised.fill"},
        {Notice::noVolumeControl, "speaker.slash"},
        {Notice::noMuteControl, "speaker.slash"},
        {Notice::noBrightnessControl, "sun.min"},
        {Notice::displayRefusesBrightness, "sun.min"},
        {Notice::noKeyboardBacklight, "light.min"},
        {Notice::noShortcutChosen, "square.stack.3d.up.slash"},
        {Notice::shortcutFailed, "square.stack.3d.up.slash"},
        {Notice::actionUnavailable, "exclamationmark.circle"},
    };
    HUDModel model;
    // The model starts in a brightness state, so each notice must clear the trailing symbol and
    // the level left by it.
    model.update(HUDKind::brightness(), 0.5);
    for (const Case& c : cases) {
        model.update(HUDKind::notice(c.notice), std::nullopt);
        EXPECT_EQ(model.title.value(), text(c.notice));
        // The notice's name is attached to the failure message, because several rows share one
        // symbol.
        EXPECT_EQ(model.leading.value(), c.symbol) << toString(c.notice);
        EXPECT_EQ(model.trailing.value(), std::nullopt);
        EXPECT_EQ(model.level.value(), std::nullopt);
        EXPECT_TRUE(SymbolPainter::knows(c.symbol)) << c.symbol;
    }
}

// It starts from a notice, so the brightness update must replace the title and both symbols.
TEST(HUDModel, BrightnessShowsTheDisplayLevelBetweenTwoSuns) {
    HUDModel model;
    model.update(HUDKind::notice(Notice::noVolumeControl), std::nullopt);
    model.update(HUDKind::brightness(), 0.25);
    EXPECT_EQ(model.title.value(), "Display");
    EXPECT_EQ(model.leading.value(), "sun.min.fill");
    EXPECT_EQ(model.trailing.value(), "sun.max.fill");
    EXPECT_EQ(model.level.value(), 0.25);
    EXPECT_TRUE(SymbolPainter::knows("sun.max.fill"));
}

} // namespace
} // namespace lumaret
