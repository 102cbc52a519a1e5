/*
 * Tests SystemActions::run, which turns a CornerAction into a desktop call or a shortcut run and
 * returns a Notice when it cannot act. Each action it performs is recorded in the shared event
 * log. The fixture installs fake desktop services, a fake process runner, a manual main queue and
 * an event log in a scratch folder. logged() reads that JSON-lines log back.
 */
#include "App/System/SystemActions.h"
#include "Platform/Desktop/FakeDesktopServices.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/EventLog/EventLog.h"
#include "Platform/Process/FakeProcessRunner.h"

#include "tests/Platform/Process/ScratchFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace lumaret {
namespace {

class SystemActionsTest : public ::testing::Test {
protected:
    SystemActionsTest() {
        DesktopServices::install(desktop);
        ProcessRunner::install(runner);
        DispatchQueue::setMain(main);
        EventLog::setShared(std::make_shared<EventLog>(logPath));
    }
    ~SystemActionsTest() override {
        // Waits for expectedRuns runner calls so background shortcut runs finish before the fakes
        // are removed.
        runner->waitForCalls(expectedRuns);
        DesktopServices::install(nullptr);
        ProcessRunner::install(nullptr);
        DispatchQueue::setMain(nullptr);
        EventLog::setShared(nullptr);
    }

    std::optional<Notice> run(CornerAction action, std::optional<std::string> shortcut = {}) {
        // Notices reported later, through the callback, are collected in failures.
        return SystemActions::run(action, shortcut, [this](Notice n) { failures.push_back(n); });
    }
    std::vector<nlohmann::json> logged() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(logPath);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }

    testing::ScratchFolder folder;
    std::string logPath = folder / "effects.jsonl";
    std::shared_ptr<FakeDesktopServices> desktop = std::make_shared<FakeDesktopServices>();
    std::shared_ptr<FakeProcessRunner> runner = std::make_shared<FakeProcessRunner>();
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    std::vector<Notice> failures;
    std::size_t expectedRuns = 0;
};

TEST_F(SystemActionsTest, WindowGesturesSendTheirDockNotifications) {
    EXPECT_EQ(run(CornerAction::missionControl), std::nullopt);
    EXPECT_EQ(run(CornerAction::appExpose), std::nullopt);
    EXPECT_EQ(run(CornerAction::showDesktop), std::nullopt);
    // Each window gesture sends its own dock notification, in call order.
    EXPECT_EQ(desktop->dockNotifications,
              (std::vector<std::string>{"com.apple.expose.awake", "com.apple.expose.front.awake",
                                        "com.apple.showdesktop.awake"}));
    const std::vector<nlohmann::json> expected{
        {{"type", "action"}, {"name", "missionControl"}},
        {{"type", "action"}, {"name", "appExpose"}},
        {{"type", "action"}, {"name", "showDesktop"}},
    };
    EXPECT_EQ(logged(), expected);
}

TEST_F(SystemActionsTest, ActionsTheDesktopLacksAreUnavailableAndDoNothing) {
    desktop->hasDock = false;
    desktop->hasLock = false;
    desktop->hasScreenshotTool = false;
    // Without dock, lock or screenshot support, each action returns actionUnavailable and logs
    // nothing.
    for (CornerAction action :
         {CornerAction::missionControl, CornerAction::appExpose, CornerAction::showDesktop,
          CornerAction::screenshot, CornerAction::lockScreen})
        EXPECT_EQ(run(action), Notice::actionUnavailable) << toString(action);
    EXPECT_TRUE(logged().empty());
}

TEST_F(SystemActionsTest, LockAndScreenshotReachTheDesktop) {
    EXPECT_EQ(run(CornerAction::lockScreen), std::nullopt);
    EXPECT_EQ(run(CornerAction::screenshot), std::nullopt);
    EXPECT_EQ(desktop->locks, 1);
    EXPECT_EQ(desktop->screenshots, 1);
    const std::vector<nlohmann::json> expected{
        {{"type", "action"}, {"name", "lockScreen"}},
        {{"type", "action"}, {"name", "screenshot"}},
    };
    EXPECT_EQ(logged(), expected);
}

TEST_F(SystemActionsTest, MediaKeyActionsAndNoneDoNothingHere) {
    // These actions return no notice and reach neither the desktop, the runner nor the log.
    for (CornerAction action : {CornerAction::none, CornerAction::mute, CornerAction::playPause})
        EXPECT_EQ(run(action), std::nullopt) << toString(action);
    EXPECT_TRUE(desktop->dockNotifications.empty());
    EXPECT_TRUE(runner->calls().empty());
    EXPECT_TRUE(logged().empty());
}

TEST_F(SystemActionsTest, AShortcutWithoutANameStartsNothing) {
    // An absent name and an empty name are both refused before any process starts.
    EXPECT_EQ(run(CornerAction::shortcut, std::nullopt), Notice::noShortcutChosen);
    EXPECT_EQ(run(CornerAction::shortcut, ""), Notice::noShortcutChosen);
    EXPECT_TRUE(runner->calls().empty());
}

TEST_F(SystemActionsTest, AShortcutRunsTheToolWithItsNameAsOneArgument) {
    runner->answerStatus(0);
    // Makes the destructor wait for this one run.
    expectedRuns = 1;
    // Only emptiness is this function's test: a blank name is the caller's to refuse.
    EXPECT_EQ(run(CornerAction::shortcut, "  "), std::nullopt);
    ASSERT_TRUE(runner->waitForCalls(1));
    // The name follows "run" verbatim, spaces included, as a single argument.
    EXPECT_EQ(runner->calls().front().arguments, (std::vector<std::string>{"run", "  "}));
}

} // namespace
} // namespace lumaret
