/*
 * Tests the screenshot-tool and dock-gesture paths of LinuxDesktopServices with every outside
 * effect cut off: bus addresses point nowhere, X11 is disabled and launches go to a
 * FakeProcessRunner whose recorded calls the tests compare. Tool candidates are scripts in a
 * ScratchFolder, so each test decides which paths exist and which are executable.
 */
#include "Platform/Desktop/LinuxDesktopServices.h"
#include "Platform/Process/FakeProcessRunner.h"

#include "tests/Platform/Process/ScratchFolder.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

class ScreenshotToolTest : public ::testing::Test {
protected:
    // Both bus addresses name a socket path that does not exist, so no bus connection can succeed.
    // The runner is passed by pointer to the fixture's member, so the returned object must not
    // outlive the fixture.
    LinuxDesktopServices services(std::vector<ScreenshotTool> tools) {
        LinuxDesktopServices::Options options;
        options.buses = {"unix:path=/nonexistent/bus", "unix:path=/nonexistent/bus"};
        options.useX11 = false;
        options.screenshotTools = std::move(tools);
        options.runner = &runner;
        return LinuxDesktopServices(std::move(options));
    }

    testing::ScratchFolder folder;
    FakeProcessRunner runner;
};

TEST_F(ScreenshotToolTest, TheFirstInstalledToolStartsWithItsArguments) {
    // Only second and third are written and first never exists, so the search must skip first and
    // stop at second without trying third.
    const auto installed = folder.script("second", "exit 0");
    folder.script("third", "exit 0");
    auto linux = services(
        {{folder / "first", {"--never"}}, {installed, {"--interactive"}}, {folder / "third", {}}});
    EXPECT_TRUE(linux.openScreenshotTool());
    EXPECT_EQ(runner.calls(),
              (std::vector<FakeProcessRunner::Call>{
                  {FakeProcessRunner::Kind::launch, installed, {"--interactive"}, {}}}));
}

TEST_F(ScreenshotToolTest, WithoutAnInstalledToolThereIsNoScreenshot) {
    // Mode 0644 leaves the script without execute bits, so it exists but must not count as
    // installed.
    folder.script("not-executable", "exit 0", 0644);
    auto linux = services({{folder / "missing", {}}, {folder / "not-executable", {}}});
    EXPECT_FALSE(linux.openScreenshotTool());
    EXPECT_TRUE(runner.calls().empty());
}

TEST_F(ScreenshotToolTest, TheDefaultListIsAbsolutePaths) {
    for (const auto& tool : LinuxDesktopServices::defaultScreenshotTools())
        EXPECT_EQ(tool.program.front(), '/') << tool.program;
}

TEST_F(ScreenshotToolTest, WithoutDesktopServicesEveryDockGestureIsUnavailable) {
    auto linux = services({});
    EXPECT_FALSE(linux.postDockNotification("com.apple.expose.awake"));
    EXPECT_FALSE(linux.postDockNotification("com.apple.expose.front.awake"));
    EXPECT_FALSE(linux.postDockNotification("com.apple.showdesktop.awake"));
    EXPECT_FALSE(linux.lockScreen());
}

} // namespace
} // namespace lumaret
