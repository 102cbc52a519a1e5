/*
 * Checks PointerFreeze on the fixture's fake pointer and manual main queue. `begin` records the
 * anchor and warps at once, while hiding and showing the cursor are posted to the main queue and
 * happen only when the test runs it. The cursor is shown at the end only after a hide that
 * succeeded. A failed warp is retried by the next `repin`, and warps and cursor changes are
 * written to the shared event log.
 */
#include "tests/App/EventTap/EventTapFixture.h"
#include "tests/Platform/Defaults/TemporaryFolder.h"

#include "Platform/EventLog/EventLog.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace lumaret {
namespace {

class PointerFreezeTest : public test::EventTapFixture {};

TEST_F(PointerFreezeTest, HoldPinsAtOnceAndHidesTheCursorOnTheMainThread) {
    freeze.begin({500, 300});
    EXPECT_EQ(freeze.anchor(), (PointerPoint{500, 300}));
    // The warp happens inside `begin`, while the hide waits for the main queue.
    EXPECT_EQ(pointer->warps(), std::vector<PointerPoint>{(PointerPoint{500, 300})});
    EXPECT_EQ(pointer->hideCalls(), 0);

    main->runUntilIdle();
    EXPECT_EQ(pointer->hideCalls(), 1);
    EXPECT_TRUE(CursorVisibility::hidden);
}

TEST_F(PointerFreezeTest, TwoHoldsHideAndShowOncePerHold) {
    for (int hold = 1; hold <= 2; ++hold) {
        freeze.begin({1, 2});
        main->runUntilIdle();
        freeze.end();
        main->runUntilIdle();
        // Each hold adds exactly one hide and one show, so after hold n both counters equal n.
        EXPECT_EQ(pointer->hideCalls(), hold);
        EXPECT_EQ(pointer->showCalls(), hold);
        EXPECT_FALSE(CursorVisibility::hidden);
    }
    // The background cursor is asked for once per process.
    EXPECT_EQ(pointer->backgroundCursorCalls(), 1);
    EXPECT_TRUE(CursorVisibility::allowed);
}

TEST_F(PointerFreezeTest, HoldWhoseHideFailedShowsNothingAtItsEnd) {
    pointer->setHideSucceeds(false);
    freeze.begin({1, 2});
    main->runUntilIdle();
    freeze.end();
    main->runUntilIdle();
    EXPECT_EQ(pointer->hideCalls(), 1);
    // A hide that failed leaves nothing to undo, so the hold's end calls show zero times.
    EXPECT_EQ(pointer->showCalls(), 0);
    EXPECT_FALSE(CursorVisibility::hidden);
}

TEST_F(PointerFreezeTest, HoldEndedBeforeTheMainThreadRanStillHidesThenShows) {
    freeze.begin({1, 2});
    freeze.end();
    main->runUntilIdle();
    // Both posted jobs run in order, hide then show, even though the hold ended before either ran.
    EXPECT_EQ(pointer->hideCalls(), 1);
    EXPECT_EQ(pointer->showCalls(), 1);
    EXPECT_FALSE(CursorVisibility::hidden);
}

TEST_F(PointerFreezeTest, RepinWarpsOnlyAfterAWarpThatFailed) {
    freeze.begin({500, 300});
    pointer->clearWarps();
    freeze.repin();
    // Right after a successful warp, `repin` finds nothing to retry.
    EXPECT_TRUE(pointer->warps().empty()) << "the pointer is where it was put";

    pointer->setWarpSucceeds(false);
    // The pointer reported at 510, 300 is off its anchor, so a warp to 500, 300 is attempted and
    // fails. The fake records the attempt anyway.
    freeze.pinFrom(PointerPoint{510, 300});
    pointer->setWarpSucceeds(true);
    freeze.repin();
    freeze.repin();
    // The first `repin` retries the failed warp and the second one finds it succeeded, giving two
    // warps in all.
    EXPECT_EQ(pointer->warps(), std::vector<PointerPoint>(2, PointerPoint{500, 300}))
        << "the failed warp, then one retry";

    freeze.end();
    pointer->clearWarps();
    // With no hold, `repin` never warps.
    freeze.repin();
    EXPECT_TRUE(pointer->warps().empty());
}

TEST_F(PointerFreezeTest, EndingWithoutAHoldDoesNothing) {
    freeze.end();
    // Ending without a hold posts nothing to the main queue.
    EXPECT_EQ(main->pendingCount(), 0u);
    EXPECT_EQ(freeze.anchor(), std::nullopt);
}

TEST_F(PointerFreezeTest, WarpsAndCursorChangesGoToTheEventLog) {
    TemporaryFolder folder;
    const auto file = folder.path() / "events.jsonl";
    EventLog::setShared(std::make_shared<EventLog>(file.string()));

    freeze.begin({500, 300});
    main->runUntilIdle();
    freeze.end();
    main->runUntilIdle();
    // The shared log is reset before the file is read, so later tests write to no file.
    EventLog::setShared(nullptr);

    std::vector<nlohmann::json> lines;
    std::istringstream in(readText(file));
    // The file holds one JSON object per line: the warp from `begin`, then the two cursor changes
    // made when the main queue ran.
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    const std::vector<nlohmann::json> expected{
        {{"type", "warp"}, {"x", 500}, {"y", 300}},
        {{"type", "cursor"}, {"hidden", true}},
        {{"type", "cursor"}, {"hidden", false}},
    };
    EXPECT_EQ(lines, expected);
}

} // namespace
} // namespace lumaret
