#include "App/Accessibility.h"
#include "App/AppDelegate.h"
#include "App/InputAccess.h"
#include "App/UI/Panel/Pages/PageRules.h"
#include "PanelFixture.h"
#include "Platform/Dispatch/ReadableWatch.h"
#include "Platform/Input/FakePermissionWatch.h"
#include "Platform/Input/FakeUdevRuleFolders.h"
#include "Platform/Input/InotifyPermissionWatch.h"
#include "Platform/Log/CapturingLogSink.h"

#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace lumaret::test {
namespace {

int count(const std::vector<std::string>& messages, std::string_view part) {
    return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const auto& m) {
        return m.find(part) != std::string::npos;
    }));
}

TouchpadStatus unreadable() {
    return {TouchpadStatus::State::unreadable, "/dev/input/event7", "Permission denied"};
}

class InputAccessTest : public PanelFixture {
protected:
    InputAccessTest() {
        FakePermissionWatch::install();
        access.keyboardCheck = [this] {
            ++looks;
            return writable ? UinputAccess::writable : keyboardLoss;
        };
        access.recreateKeyboard = [this] {
            ++keyboards;
        };
        access.reopenTouchpads = [this] {
            ++reopens;
            access.touchpadsStarted(padReadable ? TouchpadStatus{} : unreadable());
        };
        subscription = access.subscribe([this] { ++changes; });
        // No rule installed, whatever this machine has.
        access.ruleFolders = folders;
    }
    ~InputAccessTest() override { FakePermissionWatch::uninstall(); }

    ScopedLogCapture log;
    InputAccess access;
    bool writable = false;
    // What an unwritable keyboard is: no node, or one not open to the user.
    UinputAccess keyboardLoss = UinputAccess::notWritable;
    bool padReadable = false;
    int looks = 0;
    int keyboards = 0;
    int reopens = 0;
    int changes = 0;
    Subscription subscription;
    std::shared_ptr<FakeUdevRuleFolders> folders = std::make_shared<FakeUdevRuleFolders>();
};

// The fault: the permission was polled every two seconds, the virtual
// keyboard was made once at start, and a pad made readable stayed closed
// until a restart.
TEST_F(InputAccessTest, TheWatchTurnsBothHalvesReadyWithoutPollingOrRestart) {
    access.touchpadsStarted(unreadable());
    access.refresh();
    access.watch();
    ASSERT_EQ(FakePermissionWatch::state().folders, std::vector<std::string>{"/dev"});
    EXPECT_FALSE(access.ready());

    looks = 0;
    advance(600);
    EXPECT_EQ(looks, 0) << "nothing is looked at while nothing changes";

    writable = true;
    padReadable = true;
    FakePermissionWatch::fire();
    FakePermissionWatch::fire(); // a rule applied touches several nodes
    advance(InputAccess::settleDelay / 2);
    EXPECT_EQ(keyboards, 0);
    advance(InputAccess::settleDelay);
    EXPECT_EQ(looks, 1) << "one look per burst";
    EXPECT_EQ(keyboards, 1) << "the virtual keyboard is made again";
    EXPECT_EQ(reopens, 1) << "the touchpads are opened again";
    EXPECT_TRUE(access.ready());
    EXPECT_TRUE(access.touchpads().isReading());

    // Once ready, a change of the folder opens nothing again.
    FakePermissionWatch::fire();
    advance(1);
    EXPECT_EQ(keyboards, 1);
    EXPECT_EQ(reopens, 1);
}

// The rule's folders are asked only about a missing node, afresh each time:
// a rule installed before the module is loaded counts at the next look.
TEST_F(InputAccessTest, AMissingNodeAsksWhetherItsRuleIsInstalledAndNothingElseDoes) {
    access.touchpadsStarted({TouchpadStatus::State::noTouchpad, {}, {}});
    access.refresh();
    EXPECT_EQ(access.state().keyboard, UinputAccess::notWritable);
    EXPECT_FALSE(access.state().keyboardRuleInstalled);
    EXPECT_TRUE(access.state().noTouchpad);
    EXPECT_EQ(folders->asked, 0);

    keyboardLoss = UinputAccess::missing;
    access.refresh();
    EXPECT_EQ(access.state().steps().size(), 2U);
    folders->rules.insert(std::string(InputAccess::keyboardRule));
    EXPECT_TRUE(access.state().keyboardRuleInstalled);
    EXPECT_EQ(access.state().steps().size(), 1U);
    EXPECT_FALSE(access.state(UinputAccess::writable).keyboardRuleInstalled);
}

TEST_F(InputAccessTest, EachMissingHalfIsLoggedOnceWithItsRule) {
    access.touchpadsStarted(unreadable());
    access.touchpadsStarted(unreadable());
    access.refresh();
    access.refresh();
    const auto messages = log.messages();
    EXPECT_EQ(count(messages, "touchpad /dev/input/event7 not readable (Permission denied): "
                              "install 70-lumaret-touchpad.rules"),
              1);
    EXPECT_EQ(count(messages, "uinput cannot be opened for writing: install "
                              "70-lumaret-uinput.rules"),
              1);
    // An installed user has no README: both lines point to what is installed.
    EXPECT_EQ(count(messages, "README"), 0);
    EXPECT_EQ(count(messages, "(see man lumaret)"), 2);
    EXPECT_EQ(changes, 2) << "the touchpads' state and the keyboard's, each once";

    access.touchpadsStarted({TouchpadStatus::State::noTouchpad, {}, {}});
    EXPECT_EQ(count(log.messages(), "no touchpad found"), 1);

    // The module unloaded: another problem, with its own mend, logged once.
    keyboardLoss = UinputAccess::missing;
    access.refresh();
    access.refresh();
    EXPECT_EQ(count(log.messages(), "uinput does not exist: load the uinput module (sudo modprobe "
                                    "uinput; to load it at every boot: echo uinput | sudo tee "
                                    "/etc/modules-load.d/uinput.conf)"),
              1);
    EXPECT_EQ(access.keyboardAccess(), UinputAccess::missing);
}

// The fault: the edge controller found the node gone at a touch, but the
// input permission still thought it writable, so its return changed nothing
// here and access stayed revoked until the next touch.
TEST_F(InputAccessTest, ALossFoundAtATouchLetsTheNodesReturnGrantAgain) {
    InputAccess& shared = InputAccess::shared();
    bool trusted = true;
    Accessibility::setTrustCheck([&] { return trusted; });
    int remade = 0;
    const auto recreate = shared.recreateKeyboard;
    shared.recreateKeyboard = [&] {
        ++remade;
    };
    shared.refresh();
    ASSERT_TRUE(shared.keyboard());
    int installs = 0;
    AppDelegate delegate({[&] { return ++installs > 0; }, [] {},
                          [] {
                          }});

    trusted = false; // gone, and the watch has not said so
    delegate.accessibilityChanged(PermissionTracker::Change::revoked);
    EXPECT_FALSE(shared.keyboard());
    trusted = true;
    shared.refresh(); // the watch: the node is back
    EXPECT_TRUE(shared.keyboard());
    EXPECT_EQ(remade, 1) << "the virtual keyboard is made again";

    shared.recreateKeyboard = recreate;
    Accessibility::setTrustCheck(nullptr);
}

TEST_F(InputAccessTest, TheInstallCommandsNameBothRulesAndQuoteOddPaths) {
    const std::string commands = InputAccessState{UinputAccess::notWritable, true}.commands(
        "/usr/share/lumaret/udev/70-lumaret-touchpad.rules",
        "/home/a b/it's/70-lumaret-uinput.rules");
    EXPECT_EQ(commands, "sudo install -m 0644 \\\n"
                        "    /usr/share/lumaret/udev/70-lumaret-touchpad.rules \\\n"
                        "    /etc/udev/rules.d/\n"
                        "sudo install -m 0644 \\\n"
                        "    '/home/a b/it'\\''s/70-lumaret-uinput.rules' \\\n"
                        "    /etc/udev/rules.d/\n"
                        "sudo udevadm control --reload\n"
                        "sudo udevadm trigger --subsystem-match=input \\\n"
                        "    --subsystem-match=misc --action=change");
    EXPECT_TRUE(
        InputAccess::rulePath(InputAccess::keyboardRule).ends_with("udev/70-lumaret-uinput.rules"));
}

TEST_F(InputAccessTest, TheTooltipAndHeaderSayWhyNoTouchpadIsReadAndNoKeyPressed) {
    InputAccess& shared = InputAccess::shared();
    const TouchpadStatus before = shared.touchpads();
    UinputAccess keyboard = UinputAccess::writable;
    Accessibility::setAccessCheck([&] { return keyboard; });
    const auto recreate = shared.recreateKeyboard;
    shared.recreateKeyboard = [] {
    };
    const struct {
        TouchpadStatus status;
        UinputAccess keyboard;
        bool enabled;
        const char* toolTip;
        const char* header;
    } cases[] = {
        {{}, UinputAccess::writable, true, "Lumaret: On", "On"},
        {{}, UinputAccess::writable, false, "Lumaret: Paused", "Paused"},
        {unreadable(), UinputAccess::writable, true,
         "Lumaret: Touchpad not readable: install the rule",
         "Touchpad not readable: install the rule"},
        {unreadable(), UinputAccess::missing, false, "Lumaret: Paused", "Paused"},
        {{TouchpadStatus::State::noTouchpad, {}, {}},
         UinputAccess::writable,
         true,
         "Lumaret: No touchpad found",
         "No touchpad found"},
        {{TouchpadStatus::State::noLibrary, {}, {}},
         UinputAccess::writable,
         true,
         "Lumaret: Touchpad library missing",
         "Touchpad library missing"},
        {{},
         UinputAccess::missing,
         true,
         "Lumaret: Virtual keyboard missing: load the uinput module",
         "Virtual keyboard missing: load the uinput module"},
        {{},
         UinputAccess::notWritable,
         true,
         "Lumaret: Virtual keyboard not allowed: install the rule",
         "Virtual keyboard not allowed: install the rule"},
        {unreadable(), UinputAccess::notWritable, true,
         "Lumaret: Touchpad not readable: install the rule; Virtual keyboard not allowed: "
         "install the rule",
         "Touchpad not readable: install the rule"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toolTip);
        shared.touchpadsStarted(c.status);
        keyboard = c.keyboard;
        shared.refresh();
        EXPECT_EQ(AppDelegate::toolTip(c.enabled), c.toolTip);
        EXPECT_EQ(MainPageRules::subtitle(c.enabled, c.status, c.keyboard), c.header);
    }
    keyboard = UinputAccess::writable;
    shared.refresh();
    shared.touchpadsStarted(before);
    shared.recreateKeyboard = recreate;
    Accessibility::setAccessCheck(nullptr);
}

// What the welcome window and the general page say for each mix of missing
// halves: the headline counts every step still to come, the commands are those
// of the missing steps only, and "the rules" are spoken of only while a rule
// is to be installed.
TEST(InputAccessWords, EachMixOfMissingHalvesIsCountedAndGivenItsCommands) {
    const std::string modprobe = "sudo modprobe uinput\n"
                                 "echo uinput | sudo tee /etc/modules-load.d/uinput.conf";
    // Rules of one folder are installed from inside it, in one command.
    const std::string touchpadInstall = "cd /r\nsudo install -m 0644 70-lumaret-touchpad.rules \\\n"
                                        "    /etc/udev/rules.d/";
    const std::string keyboardInstall = "cd /r\nsudo install -m 0644 70-lumaret-uinput.rules \\\n"
                                        "    /etc/udev/rules.d/";
    const std::string bothInstall = "cd /r\nsudo install -m 0644 70-lumaret-touchpad.rules \\\n"
                                    "    70-lumaret-uinput.rules \\\n    /etc/udev/rules.d/";
    const std::string apply = "sudo udevadm control --reload\n"
                              "sudo udevadm trigger --subsystem-match=input \\\n"
                              "    --subsystem-match=misc --action=change";
    using enum UinputAccess;
    const struct {
        InputAccessState state;
        const char* headline;
        const char* subtitle;
        std::string commands;
        const char* missing;
    } cases[] = {
        {{.keyboard = writable},
         "Lumaret is ready",
         "Input access is allowed. Slide along the edges of the touchpad to try it.",
         "",
         ""},
        // Nothing to read yet: ready, but not for sliding.
        {{.keyboard = writable, .noTouchpad = true},
         "Input access is ready",
         "No touchpad was found. One plugged in later is picked up at once: then slide along its "
         "edges to try it.",
         "",
         ""},
        // The node is root's: the rule is the one step, installed or not.
        {{.keyboard = notWritable},
         "One permission, and Lumaret is ready",
         "Lumaret needs input access once: install the udev rule for its virtual keyboard.",
         keyboardInstall + "\n" + apply,
         "The virtual keyboard's rule is not installed."},
        {{.keyboard = writable, .touchpadsUnreadable = true},
         "One permission, and Lumaret is ready",
         "Lumaret needs input access once: install the udev rule for the touchpad.",
         touchpadInstall + "\n" + apply,
         "The touchpad's rule is not installed."},
        {{.keyboard = notWritable, .touchpadsUnreadable = true, .noTouchpad = false},
         "Two permissions, and Lumaret is ready",
         "Lumaret needs input access once: install the two udev rules it ships.",
         bothInstall + "\n" + apply,
         "The virtual keyboard's rule is not installed.\nThe touchpad's rule is not installed."},
        // No node: the module, and the rule that opens the node it makes.
        {{.keyboard = missing},
         "Two steps, and Lumaret is ready",
         "Lumaret needs input access once: load the uinput module and install the udev rule for "
         "its virtual keyboard.",
         modprobe + "\n" + keyboardInstall + "\n" + apply,
         "The uinput module is not loaded.\nThe virtual keyboard's rule is not installed."},
        {{.keyboard = missing, .keyboardRuleInstalled = true},
         "One step, and Lumaret is ready",
         "Lumaret needs input access once: load the uinput module.",
         modprobe,
         "The uinput module is not loaded."},
        {{.keyboard = missing, .touchpadsUnreadable = true},
         "Three steps, and Lumaret is ready",
         "Lumaret needs input access once: load the uinput module and install the two udev rules "
         "it ships.",
         modprobe + "\n" + bothInstall + "\n" + apply,
         "The uinput module is not loaded.\nThe virtual keyboard's rule is not installed.\nThe "
         "touchpad's rule is not installed."},
        {{.keyboard = missing, .touchpadsUnreadable = true, .keyboardRuleInstalled = true},
         "Two steps, and Lumaret is ready",
         "Lumaret needs input access once: load the uinput module and install the udev rule for "
         "the touchpad.",
         modprobe + "\n" + touchpadInstall + "\n" + apply,
         "The uinput module is not loaded.\nThe touchpad's rule is not installed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headline + std::string(" / ") + c.missing);
        EXPECT_EQ(c.state.ready(), c.state.steps().empty());
        EXPECT_EQ(c.state.headline(), c.headline);
        EXPECT_EQ(c.state.subtitle(), c.subtitle);
        const std::string commands =
            c.state.commands("/r/70-lumaret-touchpad.rules", "/r/70-lumaret-uinput.rules");
        EXPECT_EQ(commands, c.commands);
        EXPECT_EQ(c.state.missingLines(), c.missing);
        const std::string instructions = c.state.instructions();
        EXPECT_EQ(instructions.find("uinput module") != std::string::npos,
                  c.state.keyboard == UinputAccess::missing)
            << instructions;
        EXPECT_EQ(instructions.find("70-lumaret-uinput.rules") != std::string::npos,
                  commands.find("70-lumaret-uinput.rules") != std::string::npos)
            << instructions;
        EXPECT_EQ(instructions.find("70-lumaret-touchpad.rules") != std::string::npos,
                  c.state.touchpadsUnreadable)
            << instructions;
        const bool ruleShown = commands.find("udevadm") != std::string::npos;
        EXPECT_EQ(c.state.privacyNote().find("rules") != std::string::npos, ruleShown)
            << c.state.privacyNote();
    }
}

// The fault: with no node the window counted the module alone, and once it
// was loaded the rule came as a new step.
TEST(InputAccessWords, TheCountNeverGrowsAsTheStepsAreTaken) {
    using enum UinputAccess;
    const std::vector<std::vector<InputAccessState>> ways = {
        // The module, then the rule.
        {{.keyboard = missing, .touchpadsUnreadable = true},
         {.keyboard = notWritable, .touchpadsUnreadable = true},
         {.keyboard = notWritable},
         {}},
        // The rules first, then the module.
        {{.keyboard = missing, .touchpadsUnreadable = true},
         {.keyboard = missing, .keyboardRuleInstalled = true},
         {}},
    };
    for (const auto& way : ways)
        for (std::size_t i = 1; i < way.size(); ++i)
            EXPECT_LT(way[i].steps().size(), way[i - 1].steps().size()) << way[i].headline();
}

TEST(InputAccessWords, AFailedOpenOfTheNodeTellsAMissingModuleFromARefusal) {
    const struct {
        int error;
        UinputAccess access;
    } cases[] = {
        {ENOENT, UinputAccess::missing},    {ENODEV, UinputAccess::missing},
        {ENXIO, UinputAccess::missing},     {EACCES, UinputAccess::notWritable},
        {EPERM, UinputAccess::notWritable}, {EROFS, UinputAccess::notWritable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uinputAccessAfter(c.error), c.access) << c.error;
}

// The Linux watch, on a scratch folder standing in for /dev: its descriptor is
// handed to the test, which waits on it as the main loop would.
class InotifyWatchTest : public ::testing::Test {
protected:
    InotifyWatchTest() {
        char path[] = "/tmp/lumaret-dev-XXXXXX";
        folder = ::mkdtemp(path);
        std::filesystem::create_directory(folder + "/input");
        ReadableWatch::setFactory([this](int fd, ReadableWatch::Callback callback) {
            watchedFd = fd;
            onReadable = std::move(callback);
            return std::make_unique<ReadableWatch>();
        });
        watch = InotifyPermissionWatch::create(folder, [this] { ++changes; });
    }
    ~InotifyWatchTest() override {
        watch.reset();
        ReadableWatch::setFactory(nullptr);
        std::filesystem::remove_all(folder);
    }
    // Waits for the kernel's word (at most a second), then reads it.
    bool changed() {
        pollfd fds{watchedFd, POLLIN, 0};
        if (::poll(&fds, 1, 1000) <= 0)
            return false;
        const int before = changes;
        onReadable();
        return changes > before;
    }
    bool quiet() {
        pollfd fds{watchedFd, POLLIN, 0};
        if (::poll(&fds, 1, 0) <= 0)
            return true;
        const int before = changes;
        onReadable();
        return changes == before;
    }
    static void touch(const std::string& path) { std::ofstream(path).put('\n'); }

    std::string folder;
    int watchedFd = -1;
    ReadableWatch::Callback onReadable;
    std::unique_ptr<InotifyPermissionWatch> watch;
    int changes = 0;
};

TEST_F(InotifyWatchTest, NodesArrivingOrChangingAccessAreReportedOthersAreNot) {
    ASSERT_NE(watch, nullptr);
    touch(folder + "/tty5");
    EXPECT_TRUE(quiet()) << "another node is none of its business";
    touch(folder + "/uinput");
    EXPECT_TRUE(changed()) << "uinput arriving";
    ::chmod((folder + "/uinput").c_str(), 0666);
    EXPECT_TRUE(changed()) << "uinput's access changing";
    touch(folder + "/input/event3");
    EXPECT_TRUE(changed()) << "an event node arriving";
    ::chmod((folder + "/input/event3").c_str(), 0644);
    EXPECT_TRUE(changed()) << "an event node's access changing";
    touch(folder + "/input/mouse0");
    EXPECT_TRUE(quiet());
}

// The fault: only arrivals and access changes were watched, so a module
// unloaded (its node gone) went unnoticed until the next touch.
TEST_F(InotifyWatchTest, NodesGoingAreReported) {
    ASSERT_NE(watch, nullptr);
    const struct {
        const char* what;
        const char* node;
        std::function<void(const std::string&)> act;
    } cases[] = {
        {"uinput removed", "uinput",
         [](const std::string& path) {
             std::filesystem::remove(path);
         }},
        {"uinput moved away", "uinput",
         [this](const std::string& path) {
             std::filesystem::rename(path, folder + "/old");
         }},
        {"an event node removed", "input/event3",
         [](const std::string& path) {
             std::filesystem::remove(path);
         }},
        {"an event node moved away", "input/event3",
         [this](const std::string& path) {
             std::filesystem::rename(path, folder + "/input/old");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "/" + c.node;
        touch(path);
        ASSERT_TRUE(changed());
        c.act(path);
        EXPECT_TRUE(changed());
    }
}

// The fault: the input/ folder's watch was kept after the folder went, so a
// folder made again was never watched and its event nodes never seen.
TEST_F(InotifyWatchTest, AnInputFolderMadeAgainIsWatchedAgain) {
    ASSERT_NE(watch, nullptr);
    const std::string input = folder + "/input";
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"removed, then made again",
         [&] {
             std::filesystem::remove_all(input);
             std::filesystem::create_directory(input);
         }},
        {"moved away, then made again",
         [&] {
             std::filesystem::remove_all(folder + "/input.old");
             std::filesystem::rename(input, folder + "/input.old");
             std::filesystem::create_directory(input);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_TRUE(changed()) << "the folder itself going and coming";
        touch(input + "/event3");
        EXPECT_TRUE(changed()) << "an event node arriving in the new folder";
        ::chmod((input + "/event3").c_str(), 0600);
        EXPECT_TRUE(changed()) << "its access changing";
    }
}

// The fault: when the kernel's queue overflowed, the change that was lost
// went unnoticed until the next one.
TEST_F(InotifyWatchTest, AnOverflowedQueueCountsAsAChangeOfEverything) {
    ASSERT_NE(watch, nullptr);
    long limit = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> limit;
    if (limit <= 0 || limit > 1000000)
        GTEST_SKIP() << "the queue limit is unknown or too large to reach: " << limit;
    const std::string names[] = {folder + "/tty5", folder + "/tty6"};
    for (const std::string& name : names)
        touch(name);
    touch(folder + "/uinput");
    ASSERT_TRUE(changed());
    // Alternating names: the kernel folds only an event equal to the last one.
    for (long i = 0; i <= limit; ++i)
        ::chmod(names[i % 2].c_str(), (i / 2) % 2 == 0 ? 0600 : 0644);
    ::chmod((folder + "/uinput").c_str(), 0600); // lost in the overflow
    EXPECT_TRUE(changed());
    touch(folder + "/input/event3");
    EXPECT_TRUE(changed()) << "the watch goes on after the overflow";
}

} // namespace
} // namespace lumaret::test
