/*
 * Drives the registry that finds external monitors and reads and writes their levels over DDC/CI.
 * It runs against the fixture's fake sysfs tree, scripted fake I2C adapters and two manual queues,
 * so nothing happens until a test runs a queue. Ports do their work on the DDC queue, and the
 * registry's clock reads the main queue's virtual time, so tests call settle to drain both queues.
 * The tests pin down ordering rules: results from an older refresh, a re-read overtaken by a
 * write, and a read overtaken by a refresh are all dropped, and nothing lands once the registry is
 * destroyed.
 */
#include "DDCFixture.h"

#include "Platform/Log/CapturingLogSink.h"
#include "Platform/Power/WakeEvents.h"
#include "Platform/Screens/FakeScreenList.h"

namespace lumaret {
namespace {

using test::brightnessReply;
using DDCDisplaysTest = test::DDCFixture;

TEST_F(DDCDisplaysTest, RefreshFindsTheExternalDisplaysAndWhichAnswer) {
    ScopedLogCapture log;
    refreshed();
    EXPECT_EQ(registry->ports().size(), 2u);
    EXPECT_TRUE(registry->ports().contains(dp));
    EXPECT_TRUE(registry->ports().contains(hdmi));
    EXPECT_FALSE(registry->ports().contains(panel)); // built in: never over DDC/CI
    // hdmi gets a port because i2c-8 opens, but its read fails, so it is listed as failed and has
    // no level.
    EXPECT_EQ(registry->failed(), (std::set<std::uint32_t>{hdmi}));
    // dp's reply of 50 out of 100 becomes a level of 0.5.
    EXPECT_EQ(registry->level(dp), 0.5);
    EXPECT_EQ(registry->level(hdmi), std::nullopt);
    // A refresh covering several displays fires onChange once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"DDC: 2 channel(s), 1 not answering"}));
}

TEST_F(DDCDisplaysTest, ARefreshOvertakenByANewerOneIsDropped) {
    registry->refresh();
    // Running only the DDC queue lets the first read finish while its result still waits to be
    // taken on the main queue.
    ddc->runUntilIdle(); // the first refresh reads 50...
    adapters->script("i2c-7", {});
    adapters->addReply("i2c-7", brightnessReply(80, 100));
    registry->refresh(); // ...but a second starts before that result lands
    settle();
    // generation counts refreshes; only the second refresh's result lands, so changes stays at 1
    // and the level is 80 / 100.
    EXPECT_EQ(registry->generation(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(registry->level(dp), 0.8);
}

TEST_F(DDCDisplaysTest, LevelsWithinOneRawStepWriteOnce) {
    refreshed();
    // Moves the clock 3 s past the refresh, so the level read then is older than the 2 s window
    // checked below.
    main->advance(3);
    registry->set(0.50, dp);
    // 0.504 maps to the same raw value, 50 of 100, as 0.50, so no second write goes out, yet the
    // stored level takes the exact 0.504.
    registry->set(0.504, dp);
    settle();
    EXPECT_EQ(writtenValues(), (std::vector<int>{50, 50})); // one write, sent in two passes
    EXPECT_EQ(registry->level(dp), 0.504);
    // The level's time moved on: a re-read of levels older than 2 s is not due.
    registry->refreshLevel(dp, 2);
    EXPECT_EQ(ddc->pendingCount(), 0u);
}

TEST_F(DDCDisplaysTest, SetNeedsAPortAndAKnownLevel) {
    refreshed();
    registry->set(0.3, hdmi); // a port, but no level was ever read
    // The built-in panel has no port at all.
    registry->set(0.3, panel);
    settle();
    EXPECT_TRUE(writtenValues().empty());
}

TEST_F(DDCDisplaysTest, AReReadOvertakenByAWriteIsDropped) {
    refreshed();
    // 11 s past the refresh, the level is older than the 10 s window, so the re-read is sent.
    main->advance(11);
    registry->refreshLevel(dp, 10);
    // The write comes after the re-read has started, so the re-read's 0.5 is discarded when it
    // lands.
    registry->set(0.7, dp);
    settle();
    EXPECT_EQ(registry->level(dp), 0.7);

    // Without a write in between the reading is taken.
    main->advance(11);
    registry->refreshLevel(dp, 10);
    settle();
    EXPECT_EQ(registry->level(dp), 0.5);
}

TEST_F(DDCDisplaysTest, AReReadIsOnlyForFreshEnoughLevelsOfAnsweringDisplays) {
    refreshed();
    main->advance(5);
    // At only 5 s old, the level is not stale against a 10 s window.
    registry->refreshLevel(dp, 10);
    // hdmi has no level and panel has no port, so neither is re-read even with a window of 0.
    registry->refreshLevel(hdmi, 0);
    registry->refreshLevel(panel, 0);
    EXPECT_EQ(ddc->pendingCount(), 0u);
    // A failed re-read changes nothing.
    adapters->script("i2c-7", {.reads = false});
    // Now 11 s old, the level is re-read, but the read fails; the level and the change count stay
    // as they were.
    main->advance(6);
    registry->refreshLevel(dp, 10);
    settle();
    EXPECT_EQ(registry->level(dp), 0.5);
    EXPECT_EQ(changes, 1);
}

TEST_F(DDCDisplaysTest, ReadWithoutAPortAnswersAtOnce) {
    refreshed();
    std::optional<std::optional<double>> answer;
    // panel has no port, so the callback runs, with no level, before read returns.
    registry->read(panel, [&](std::optional<double> level) { answer = level; });
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);
}

TEST_F(DDCDisplaysTest, AFailedReadMarksTheDisplayFailedOnce) {
    refreshed();
    adapters->script("i2c-7", {.reads = false});
    std::vector<std::optional<double>> answers;
    // Both reads fail, so each callback gets nothing; the display is marked failed once, adding
    // one change to the refresh's one.
    registry->read(dp, [&](auto level) { answers.push_back(level); });
    registry->read(dp, [&](auto level) { answers.push_back(level); });
    settle();
    EXPECT_EQ(answers, (std::vector<std::optional<double>>{std::nullopt, std::nullopt}));
    EXPECT_TRUE(registry->failed().contains(dp));
    EXPECT_EQ(changes, 2);
}

TEST_F(DDCDisplaysTest, AGoodReadOfAFailedDisplayStoresTheLevelButKeepsItFailed) {
    refreshed();
    adapters->script("i2c-8", {});
    adapters->addReply("i2c-8", brightnessReply(30, 60));
    std::optional<double> answer;
    registry->read(hdmi, [&](auto level) { answer = level; });
    settle();
    // 30 of 60 reaches the caller as 0.5, yet hdmi stays failed and level() still reports nothing
    // for it.
    EXPECT_EQ(answer, 0.5);
    EXPECT_TRUE(registry->failed().contains(hdmi));
    EXPECT_EQ(registry->level(hdmi), std::nullopt);
}

TEST_F(DDCDisplaysTest, AReadOvertakenByARefreshAnswersNothing) {
    refreshed();
    std::optional<std::optional<double>> answer;
    registry->read(dp, [&](auto level) { answer = level; });
    // The refresh starts a new generation, so the older read answers nothing and does not mark dp
    // failed.
    registry->refresh();
    settle();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);
    EXPECT_FALSE(registry->failed().contains(dp));
}

TEST_F(DDCDisplaysTest, StartWatchesScreensAndWake) {
    auto screens = std::make_shared<FakeScreenList>();
    ScreenList::setShared(screens);
    registry->start();
    registry->start();
    settle();
    // Starting twice still gives a single refresh.
    EXPECT_EQ(registry->generation(), 1);

    screens->notifyChanged();
    // A screen change refreshes at once, without settling.
    EXPECT_EQ(registry->generation(), 2);

    // A wake refreshes only after 2 s: nothing at 1.9 s, and a new generation at 2.0 s.
    WakeEvents::shared().notifyWake();
    main->advance(1.9);
    EXPECT_EQ(registry->generation(), 2);
    main->advance(0.1);
    EXPECT_EQ(registry->generation(), 3);
    // Clears the shared screen list so that no later test sees this fake.
    ScreenList::setShared(nullptr);
}

TEST_F(DDCDisplaysTest, WorkLandingAfterTheRegistryIsGoneIsDropped) {
    registry->refresh();
    // The registry is destroyed with a refresh still in flight; the work that lands afterwards
    // must not reach onChange.
    registry.reset();
    settle();
    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace lumaret
