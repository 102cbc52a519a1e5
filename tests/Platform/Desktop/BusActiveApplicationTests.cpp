/*
 * Tests BusActiveApplication, the service on a private D-Bus that receives front-window reports
 * through a route: a KWin script route or a GNOME Shell extension route. A fake desktop owns the
 * desktop's bus names, records the calls it receives and sends reports. The source maps each
 * reported application ID or window class to a desktop entry ID from a scratch applications
 * folder. It then hands each change to a watcher through the main queue, which the test runs by
 * hand.
 */
#include "Platform/Desktop/BusActiveApplication.h"
#include "Platform/Desktop/FrontWindowNames.h"
#include "Platform/Desktop/GnomeShellRoute.h"
#include "Platform/Desktop/KWinScriptRoute.h"
#include "Platform/Dispatch/ManualQueue.h"

#include "tests/Platform/Desktop/FakeFrontApplicationDesktop.h"
#include "tests/Platform/Desktop/PrivateBus.h"
#include "tests/Platform/Process/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace lumaret {
namespace {

using namespace std::chrono_literals;
using testing::FakeFrontApplicationDesktop;
using testing::PrivateBus;
using testing::ScratchFolder;
using Calls = std::vector<std::string>;
using Seen = std::vector<std::optional<std::string>>;

// These are the bus names a fake desktop may own; the set passed to desktop() decides which family
// the fake stands for.
const std::string kwin = "org.kde.KWin";
const std::string shell = "org.gnome.Shell";
// These are the D-Bus error names the service's replies are compared with. An empty reply string
// means the call succeeded.
const std::string accessDenied = "org.freedesktop.DBus.Error.AccessDenied";
const std::string invalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
// The script path is handed to the KWin route and appears verbatim in the recorded loadScript
// call.
const std::string script = "/usr/share/lumaret/kwin/lumaret-front-application.js";

// The desktop and Lumaret's service on the test's private bus; activations
// reach the test's watcher through a manual main queue.
class BusActiveApplicationTest : public ::testing::Test {
protected:
    // The test is skipped without dbus-daemon. Otherwise it starts the bus and writes two desktop
    // entries, one with StartupWMClass so a window class can map to it. The manual queue is
    // installed as main, so posted callbacks run only when the test runs that queue.
    void SetUp() override {
        if (!PrivateBus::available())
            GTEST_SKIP() << "dbus-daemon is not installed (Debian package dbus-daemon)";
        bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(bus->isRunning());
        folder.write("data/applications/org.kde.konsole.desktop",
                     "[Desktop Entry]\nType=Application\nName=Konsole\n");
        folder.write(
            "data/applications/firefox-esr.desktop",
            "[Desktop Entry]\nType=Application\nName=Browser\nStartupWMClass=Firefox-esr\n");
        DispatchQueue::setMain(main);
    }
    // The watch ends first, then the source, both while the manual queue is still main.
    void TearDown() override {
        watch.reset();
        source.reset();
        DispatchQueue::setMain(nullptr);
    }

    // Starts a fake desktop owning `names` on the bus. It uses EXPECT rather than ASSERT because
    // gtest's ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<FakeFrontApplicationDesktop>
    desktop(const std::set<std::string>& names,
            FakeFrontApplicationDesktop::Settings settings = {}) {
        auto fake = std::make_unique<FakeFrontApplicationDesktop>(bus->address(), names, settings);
        EXPECT_TRUE(fake->isReady());
        return fake;
    }
    // Starts the source on `route` and watches it; true when the route reports.
    bool start(std::unique_ptr<FrontApplicationBusRoute> route) {
        // Any earlier source and watch are ended first, so one test can call start several times,
        // for example after a route fails to start.
        watch.reset();
        source.reset();
        // Entries come only from folder/data, so ID lookups don't depend on the applications
        // installed on the machine.
        source = std::make_unique<BusActiveApplication>(BusActiveApplication::Options{
            std::move(route), DesktopEntries({folder / "data"}), bus->address()});
        // Each delivered ID, or nullopt when nothing is in front, is appended to seen in delivery
        // order.
        watch = source->watch([this](const std::optional<std::string>& id) { seen.push_back(id); });
        // Returns false when the route does not come up, for example when the desktop's name is
        // missing from the bus.
        return source->waitUntilStarted(10);
    }
    // Runs the main queue until the watcher saw `count` activations (10 s at most).
    const Seen& awaitSeen(std::size_t count) {
        // Polls at most 1000 times and sleeps 10 ms only when a run found nothing to do, which
        // bounds idle waiting to about 10 s.
        for (int i = 0; i < 1000 && seen.size() < count; ++i) {
            if (main->runUntilIdle() == 0)
                std::this_thread::sleep_for(10ms);
        }
        return seen;
    }

    ScratchFolder folder;
    std::unique_ptr<PrivateBus> bus;
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    std::unique_ptr<BusActiveApplication> source;
    std::unique_ptr<ActiveApplication::Watch> watch;
    Seen seen;
};

// With KWin present, the route unloads any stale script by name, loads the script, then runs the
// object path the fake returned. The script's first report becomes the first activation.
TEST_F(BusActiveApplicationTest, KWinLoadsAndRunsTheScriptWhichReportsTheActiveWindow) {
    const auto fake = desktop({kwin}, {.activeWindow = {"org.kde.konsole", "konsole"}});
    ASSERT_TRUE(start(std::make_unique<KWinScriptRoute>(script)));
    EXPECT_EQ(fake->waitForCalls(3), (Calls{"unloadScript lumaret-front-application",
                                            "loadScript " + script + " lumaret-front-application",
                                            "run /Scripting/Script7"}));
    EXPECT_EQ(awaitSeen(1), Seen{"org.kde.konsole"});
    EXPECT_EQ(source->frontmostID(), "org.kde.konsole");

    // Ending unloads the script, so that KWin stops calling.
    watch.reset();
    source.reset();
    // Ending the source sends one more call, which unloads the script.
    EXPECT_EQ(fake->waitForCalls(4).back(), "unloadScript lumaret-front-application");
}

// Resolution rules: an application ID matching an entry is used, with any ".desktop" suffix
// dropped. Otherwise the window class is matched against StartupWMClass. An unknown ID is passed
// through as it is, and two empty strings mean nothing is in front.
TEST_F(BusActiveApplicationTest, ReportedNamesBecomeDesktopEntryIds) {
    const auto fake = desktop({kwin});
    ASSERT_TRUE(start(std::make_unique<KWinScriptRoute>(script)));
    awaitSeen(1); // the empty desktop the script found at its start
    // Each case differs from the one before: the same application again is no change.
    const struct {
        std::string applicationID, windowClass;
        std::optional<std::string> expected;
    } cases[] = {
        {"org.kde.konsole", "konsole", "org.kde.konsole"},
        // An X11 window with no desktop file name: its class names the entry.
        {"", "Firefox-esr", "firefox-esr"},
        // GNOME names the entry's file.
        {"org.kde.konsole.desktop", "", "org.kde.konsole"},
        // No entry: the name itself, as on X11.
        {"org.example.Unknown", "", "org.example.Unknown"},
        // The desktop itself, or nothing, is in front.
        {"", "", std::nullopt},
    };
    // Waiting for one more than already seen makes each case wait for its own delivery, which only
    // comes because each case differs from the one before.
    for (const auto& c : cases) {
        ASSERT_EQ(fake->report(c.applicationID, c.windowClass), "") << c.applicationID;
        EXPECT_EQ(awaitSeen(seen.size() + 1).back(), c.expected)
            << c.applicationID << " / " << c.windowClass;
        EXPECT_EQ(source->frontmostID(), c.expected);
    }
}

TEST_F(BusActiveApplicationTest, LumaretsOwnWindowsNeverCount) {
    const auto fake = desktop({kwin}, {.activeWindow = {"firefox-esr", ""}});
    ASSERT_TRUE(start(std::make_unique<KWinScriptRoute>(script)));
    awaitSeen(1);
    // Reports naming this program, by ID, entry file name or capitalised window class, are
    // accepted without error but never delivered.
    for (const auto& [applicationID, windowClass] :
         {std::pair{"lumaret", "lumaret"}, {"lumaret.desktop", ""}, {"", "Lumaret"}})
        EXPECT_EQ(fake->report(applicationID, windowClass), "");
    ASSERT_EQ(fake->report("org.kde.konsole", ""), "");
    EXPECT_EQ(awaitSeen(2), (Seen{"firefox-esr", "org.kde.konsole"}));
}

// Reports from a connection that doesn't own the expected desktop name get AccessDenied, even from
// a desktop owning the other family's name. None of them reaches the watcher.
TEST_F(BusActiveApplicationTest, OnlyTheDesktopIsBelieved) {
    const auto fake = desktop({kwin}, {.activeWindow = {"org.kde.konsole", ""}});
    ASSERT_TRUE(start(std::make_unique<KWinScriptRoute>(script)));
    awaitSeen(1);
    EXPECT_EQ(FakeFrontApplicationDesktop::reportAsStranger(bus->address(), "firefox-esr", ""),
              accessDenied);
    // A desktop of another family is a stranger too.
    const auto other = desktop({shell});
    EXPECT_EQ(other->report("firefox-esr", ""), accessDenied);
    // The queue is run once, so anything the refused calls might have posted would show in seen.
    main->runUntilIdle();
    EXPECT_EQ(seen, Seen{"org.kde.konsole"});
    EXPECT_EQ(source->frontmostID(), "org.kde.konsole");
}

// A report must be exactly two strings, each at most maximumLength long, with no control
// characters or text-reordering marks. Any other shape gets InvalidArgs and is never delivered.
TEST_F(BusActiveApplicationTest, ArgumentsMustBeTwoShortPlainStrings) {
    const auto fake = desktop({kwin}, {.activeWindow = {"org.kde.konsole", ""}});
    ASSERT_TRUE(start(std::make_unique<KWinScriptRoute>(script)));
    awaitSeen(1);
    const auto strings = [](std::string a, std::string b) {
        // Builds an appender that writes two strings into the message.
        return [a, b](sd_bus_message* m) {
            return sd_bus_message_append(m, "ss", a.c_str(), b.c_str());
        };
    };
    // The refused reports are: too few arguments, a wrong type, too many arguments, a byte array,
    // over-long strings, a newline, an escape sequence and three reordering marks.
    const std::function<int(sd_bus_message*)> refused[] = {
        [](sd_bus_message* m) { return sd_bus_message_append(m, "s", "firefox-esr"); },
        [](sd_bus_message* m) { return sd_bus_message_append(m, "si", "firefox-esr", 1); },
        [](sd_bus_message* m) { return sd_bus_message_append(m, "sss", "firefox-esr", "", ""); },
        [](sd_bus_message* m) { return sd_bus_message_append(m, "ay", 0); },
        strings(std::string(FrontWindowNames::maximumLength + 1, 'a'), ""),
        strings("", std::string(FrontWindowNames::maximumLength + 1, 'a')),
        strings("firefox-esr\n", ""),
        strings("", "Firefox\x1b[2J"),
        // Marks that reorder text: U+202E, U+2066, U+200F.
        strings("org.example.\xe2\x80\xae"
                "txt.exe",
                ""),
        strings("", "Fire\xe2\x81\xa6"
                    "fox"),
        strings("\xe2\x80\x8f"
                "org.kde.konsole",
                ""),
    };
    for (const auto& append : refused)
        EXPECT_EQ(fake->report(append), invalidArgs);
    main->runUntilIdle();
    EXPECT_EQ(seen, Seen{"org.kde.konsole"});

    // A string of exactly maximumLength passes, so the length bound is inclusive.
    const std::string longest(FrontWindowNames::maximumLength, 'a');
    EXPECT_EQ(fake->report(strings(longest, "")), "");
    EXPECT_EQ(awaitSeen(2).back(), longest);
    // Letters beyond ASCII are names like any other.
    EXPECT_EQ(fake->report(strings("org.example.Caf\xc3\xa9", "")), "");
    EXPECT_EQ(awaitSeen(3).back(), "org.example.Caf\xc3\xa9");
}

// The fake sends 20000 reports alternating between two applications without waiting for replies.
// Ending the source after the second delivery must stop it from serving or posting the rest, so
// fewer than half reach the watcher.
TEST_F(BusActiveApplicationTest, AStopEndsTheServiceBetweenTwoCallsOfABacklog) {
    const auto fake = desktop({kwin}, {.activeWindow = {"org.kde.konsole", ""}});
    ASSERT_TRUE(start(std::make_unique<KWinScriptRoute>(script)));
    awaitSeen(1);
    // Each call a change, so that each one would be posted to the main queue.
    constexpr std::size_t backlog = 20000;
    ASSERT_TRUE(
        fake->reportWithoutWaiting({{"firefox-esr", ""}, {"org.kde.konsole", ""}}, backlog));
    // The stop comes only after the backlog has begun to be delivered.
    awaitSeen(2);
    // Stopped while the backlog is being served: what is left is not served.
    source.reset();
    // Runs whatever was posted before the stop.
    main->runUntilIdle();
    EXPECT_LT(seen.size(), backlog / 2);
}

// The KWin route fails to start when KWin's name is absent, when the script path is empty, or when
// loadScript returns -1. After the last failure the source reports no front ID.
TEST_F(BusActiveApplicationTest, KWinRouteIsUnavailableWithoutKWinOrItsScript) {
    EXPECT_FALSE(start(std::make_unique<KWinScriptRoute>(script))); // no KWin
    {
        const auto fake = desktop({kwin});
        EXPECT_FALSE(start(std::make_unique<KWinScriptRoute>(""))); // no script installed
    }
    const auto refusing = desktop({kwin}, {.scriptID = -1});
    EXPECT_FALSE(start(std::make_unique<KWinScriptRoute>(script)));
    // After the initial unload, the second call is loadScript. The refusal means no run call
    // follows.
    EXPECT_EQ(refusing->waitForCalls(2).back(),
              "loadScript " + script + " lumaret-front-application");
    EXPECT_EQ(source->frontmostID(), std::nullopt);
}

// The GNOME route queries the extension by its ID with GetExtensionInfo, then accepts reports only
// from the Shell's connection. A reported entry file name maps to the entry's ID.
TEST_F(BusActiveApplicationTest, GnomeShellExtensionReportsTheFocusedApplication) {
    folder.write("data/applications/org.gnome.TextEditor.desktop",
                 "[Desktop Entry]\nType=Application\nName=Text Editor\n");
    const auto fake = desktop({shell});
    ASSERT_TRUE(start(std::make_unique<GnomeShellRoute>()));
    EXPECT_EQ(fake->waitForCalls(1), Calls{"GetExtensionInfo front-application@lumaret.com"});
    ASSERT_EQ(fake->report("org.gnome.TextEditor.desktop", "gnome-text-editor"), "");
    EXPECT_EQ(awaitSeen(1), Seen{"org.gnome.TextEditor"});
    EXPECT_EQ(FakeFrontApplicationDesktop::reportAsStranger(bus->address(), "firefox-esr", ""),
              accessDenied);
}

// Start fails without the Shell. With the Shell present and the fake's extensionState set to 2,
// start succeeds and reports are delivered.
TEST_F(BusActiveApplicationTest, GnomeRouteWaitsForAnExtensionEnabledLater) {
    EXPECT_FALSE(start(std::make_unique<GnomeShellRoute>())); // no Shell
    const auto fake = desktop({shell}, {.extensionState = 2});
    ASSERT_TRUE(start(std::make_unique<GnomeShellRoute>()));
    // Only a window class is given, and it maps through StartupWMClass to the entry's ID.
    ASSERT_EQ(fake->report("", "Firefox-esr"), "");
    EXPECT_EQ(awaitSeen(1), Seen{"firefox-esr"});
}

} // namespace
} // namespace lumaret
