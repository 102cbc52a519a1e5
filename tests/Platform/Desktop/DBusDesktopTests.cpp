/*
 * Tests DBusDesktop and LinuxDesktopServices against a private dbus-daemon. On that bus a
 * FakeDesktopBusServices owns only the well-known names a test asks for and records the calls it
 * receives. SetUp gives the test a running bus and a DBusDesktop connected to it. Each test then
 * serves a chosen set of names, so whether a desktop route reports success depends on which names
 * are owned at that moment. Recorded calls are compared, in order, with the list that waitForCalls
 * returns.
 */
#include "Platform/Desktop/DBusDesktop.h"
#include "Platform/Desktop/LinuxDesktopServices.h"

#include "Platform/Log/CapturingLogSink.h"
#include "tests/Platform/Desktop/PrivateBus.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

using testing::FakeDesktopBusServices;
using testing::PrivateBus;
using Calls = std::vector<std::string>;

// Bus names the fake can own; owning one makes the matching desktop service appear on the private
// bus.
const std::string gnome = "org.gnome.Shell";
const std::string kglobalaccel = "org.kde.kglobalaccel";
const std::string kwin = "org.kde.KWin";
const std::string login = "org.freedesktop.login1";

// Session and system bus are both the test's private bus.
class DBusDesktopTest : public ::testing::Test {
protected:
    // When dbus-daemon is missing the test is skipped before bus and desktop are built, so no test
    // body runs with null pointers.
    void SetUp() override {
        if (!PrivateBus::available())
            GTEST_SKIP() << "dbus-daemon is not installed (Debian package dbus-daemon)";
        bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(bus->isRunning());
        // Both the session and the system bus addresses point at the one private bus, so login1
        // can be served next to the session services.
        desktop = std::make_unique<DBusDesktop>(DBusDesktop::Buses{bus->address(), bus->address()});
    }

    // The names stay owned only while the returned pointer lives. It uses EXPECT rather than
    // ASSERT because gtest's ASSERT macros can only be used in functions returning void.
    std::unique_ptr<FakeDesktopBusServices> serve(const std::set<std::string>& names) {
        auto services = std::make_unique<FakeDesktopBusServices>(bus->address(), names);
        EXPECT_TRUE(services->isReady());
        return services;
    }
    // X11 is turned off and no screenshot tools are given, so these services act through the
    // private bus addresses.
    std::unique_ptr<LinuxDesktopServices> linuxServices() {
        LinuxDesktopServices::Options options;
        options.buses = {bus->address(), bus->address()};
        options.useX11 = false;
        options.screenshotTools = {};
        return std::make_unique<LinuxDesktopServices>(options);
    }

    std::unique_ptr<PrivateBus> bus;
    std::unique_ptr<DBusDesktop> desktop;
};

// No names are served, so each route answers false rather than failing or waiting.
TEST_F(DBusDesktopTest, WithoutTheServicesNothingIsAvailable) {
    EXPECT_FALSE(desktop->toggleGnomeOverview());
    EXPECT_FALSE(desktop->invokeKWinShortcut("Overview"));
    EXPECT_FALSE(desktop->lockSession());
}

// The socket path does not exist, so connecting fails; that failure must show up as false from
// both the session and the system route.
TEST_F(DBusDesktopTest, AnUnreachableBusIsNoService) {
    DBusDesktop nowhere({"unix:path=/nonexistent/bus", "unix:path=/nonexistent/bus"});
    EXPECT_FALSE(nowhere.toggleGnomeOverview());
    EXPECT_FALSE(nowhere.lockSession());
}

// Each toggle sets OverviewActive to the opposite of its current value: the first call writes
// true, the second writes false.
TEST_F(DBusDesktopTest, GnomeOverviewOpensAndThenCloses) {
    const auto services = serve({gnome});
    EXPECT_TRUE(desktop->toggleGnomeOverview());
    EXPECT_EQ(services->waitForCalls(1), Calls{"OverviewActive=true"});
    EXPECT_TRUE(desktop->toggleGnomeOverview());
    EXPECT_EQ(services->waitForCalls(2), (Calls{"OverviewActive=true", "OverviewActive=false"}));
}

// The fake's third argument makes the property another type. Both toggles still return true, yet
// the mismatch is logged only once.
TEST_F(DBusDesktopTest, AnOverviewStateOfAnotherTypeIsLoggedOnceAndCountsAsClosed) {
    const auto services =
        std::make_unique<FakeDesktopBusServices>(bus->address(), std::set{gnome}, true);
    ASSERT_TRUE(services->isReady());
    ScopedLogCapture log;
    EXPECT_TRUE(desktop->toggleGnomeOverview());
    EXPECT_TRUE(desktop->toggleGnomeOverview());
    // The set sends a Bool, which the string property refuses: no call recorded.
    EXPECT_TRUE(services->calls().empty());
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_NE(log.messages()[0].find("another type"), std::string::npos);
}

// The inner scope drops the kglobalaccel-only fake, giving its name back before the second fake
// asks for it.
TEST_F(DBusDesktopTest, KWinShortcutsNeedKWinItself) {
    {
        const auto shortcutsOnly = serve({kglobalaccel});
        EXPECT_FALSE(desktop->invokeKWinShortcut("Overview"));
    }
    const auto services = serve({kglobalaccel, kwin});
    EXPECT_TRUE(desktop->invokeKWinShortcut("Show Desktop"));
    EXPECT_EQ(services->waitForCalls(1), Calls{"invokeShortcut Show Desktop"});
}

TEST_F(DBusDesktopTest, LockGoesToTheCallersSession) {
    const auto services = serve({login});
    EXPECT_TRUE(desktop->lockSession());
    EXPECT_EQ(services->waitForCalls(1), Calls{"Lock"});
}

// On the GNOME route only expose.awake maps to a call (opening the overview); the front and
// show-desktop notifications and unknown names return false.
TEST_F(DBusDesktopTest, DockNotificationsTakeGnomesRoutes) {
    const auto services = serve({gnome});
    const auto linux = linuxServices();
    EXPECT_TRUE(linux->postDockNotification("com.apple.expose.awake"));
    EXPECT_FALSE(linux->postDockNotification("com.apple.expose.front.awake"));
    EXPECT_FALSE(linux->postDockNotification("com.apple.showdesktop.awake"));
    EXPECT_FALSE(linux->postDockNotification("com.example.unknown"));
    EXPECT_EQ(services->waitForCalls(1), Calls{"OverviewActive=true"});
}

// On the KWin route the three notifications map to the Overview, ExposeClass and Show Desktop
// shortcuts, and lockScreen goes to login1's Lock, in that order.
TEST_F(DBusDesktopTest, DockNotificationsTakeKWinsRoutes) {
    const auto services = serve({kglobalaccel, kwin, login});
    const auto linux = linuxServices();
    EXPECT_TRUE(linux->postDockNotification("com.apple.expose.awake"));
    EXPECT_TRUE(linux->postDockNotification("com.apple.expose.front.awake"));
    EXPECT_TRUE(linux->postDockNotification("com.apple.showdesktop.awake"));
    EXPECT_TRUE(linux->lockScreen());
    EXPECT_EQ(services->waitForCalls(4),
              (Calls{"invokeShortcut Overview", "invokeShortcut ExposeClass",
                     "invokeShortcut Show Desktop", "Lock"}));
}

} // namespace
} // namespace lumaret
