#include "App/AppDelegate.h"
#include "App/InputAccess.h"
#include "PanelFixture.h"
#include "Platform/Dispatch/ReadableWatch.h"
#include "Platform/Input/FakePermissionWatch.h"
#include "Platform/Input/InotifyPermissionWatch.h"
#include "Platform/Log/CapturingLogSink.h"

#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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
        access.keyboardWritable = [this] {
            ++looks;
            return writable;
        };
        access.recreateKeyboard = [this] {
            ++keyboards;
        };
        access.reopenTouchpads = [this] {
            ++reopens;
            access.touchpadsStarted(padReadable ? TouchpadStatus{} : unreadable());
        };
        subscription = access.subscribe([this] { ++changes; });
    }
    ~InputAccessTest() override { FakePermissionWatch::uninstall(); }

    ScopedLogCapture log;
    InputAccess access;
    bool writable = false;
    bool padReadable = false;
    int looks = 0;
    int keyboards = 0;
    int reopens = 0;
    int changes = 0;
    Subscription subscription;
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
    EXPECT_EQ(count(messages, "(see the help page lumaret/help/input-access.html or man lumaret)"),
              2);
    EXPECT_EQ(changes, 2) << "the touchpads' state and the keyboard's, each once";

    access.touchpadsStarted({TouchpadStatus::State::noTouchpad, {}, {}});
    EXPECT_EQ(count(log.messages(), "no touchpad found"), 1);
}

TEST_F(InputAccessTest, TheInstallCommandsNameBothRulesAndQuoteOddPaths) {
    const std::string commands =
        InputAccess::installCommands("/usr/share/lumaret/udev/70-lumaret-touchpad.rules",
                                     "/home/a b/it's/70-lumaret-uinput.rules");
    EXPECT_EQ(commands, "sudo install -m 0644 /usr/share/lumaret/udev/70-lumaret-touchpad.rules "
                        "/etc/udev/rules.d/\n"
                        "sudo install -m 0644 '/home/a b/it'\\''s/70-lumaret-uinput.rules' "
                        "/etc/udev/rules.d/\n"
                        "sudo udevadm control --reload\n"
                        "sudo udevadm trigger --subsystem-match=input --subsystem-match=misc "
                        "--action=change");
    EXPECT_TRUE(
        InputAccess::rulePath(InputAccess::keyboardRule).ends_with("udev/70-lumaret-uinput.rules"));
}

TEST_F(InputAccessTest, TheTooltipAndHeaderSayWhyNoTouchpadIsRead) {
    InputAccess& shared = InputAccess::shared();
    const TouchpadStatus before = shared.touchpads();
    const struct {
        TouchpadStatus status;
        bool enabled;
        const char* toolTip;
    } cases[] = {
        {{}, true, "Lumaret: On"},
        {{}, false, "Lumaret: Paused"},
        {unreadable(), true, "Lumaret: Touchpad not readable: install the rule"},
        {unreadable(), false, "Lumaret: Paused"},
        {{TouchpadStatus::State::noTouchpad, {}, {}}, true, "Lumaret: No touchpad found"},
        {{TouchpadStatus::State::noLibrary, {}, {}}, true, "Lumaret: Touchpad library missing"},
    };
    for (const auto& c : cases) {
        shared.touchpadsStarted(c.status);
        EXPECT_EQ(AppDelegate::toolTip(c.enabled), c.toolTip);
    }
    shared.touchpadsStarted(before);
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

} // namespace
} // namespace lumaret::test
