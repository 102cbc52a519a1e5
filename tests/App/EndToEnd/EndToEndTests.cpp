/*
 * Runs the built lumaret program as a child process with its own runtime, config and event-log
 * paths, the offscreen Qt platform and no display or session bus, and feeds it touch frames from a
 * replay file named in LUMARET_TOUCH_REPLAY. Effects are read back as JSON lines from the event
 * log, one object per effect with a type such as mediaKey, scroll or ddc, and the program's log is
 * gathered into log while the test waits. Tests that need a volume start their own sound server
 * with one null sink at 50% and are skipped when none can be started. Expected press counts come
 * from the same recognizers and steppers the program uses, started at that half volume.
 */
#include "Kit/Gesture/KeyLevelStepper.h"
#include "Kit/Gesture/PadSpec.h"
#include "Kit/Gesture/TrackpadEngines.h"
#include "Kit/LumaretSettings.h"
#include "Platform/Defaults/JsonFileDefaults.h"
#include "Platform/Sysfs/FakeSysfsTree.h"
#include "tests/App/EndToEnd/Replay.h"
#include "tests/Support/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace lumaret {
namespace {

using nlohmann::json;

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // The program and the test's sound server share this folder through XDG_RUNTIME_DIR; it is
        // made owner-only before either starts.
        runtime = root.filePath(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ::chmod(runtime.toLocal8Bit().constData(), 0700);
        config = root.filePath(QStringLiteral("config"));
        events = root.filePath(QStringLiteral("events.jsonl"));
    }
    // Terminate, wait up to 5 s, then kill; the sound server is killed only when this test started
    // one.
    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(5000))
                app.kill();
        }
        if (pulse)
            runPulse({QStringLiteral("--kill")});
    }

    // Saves the settings where the program reads them, lumaret/defaults.json under
    // XDG_CONFIG_HOME, under the key settings.
    void writeSettings(const LumaretSettings& settings) {
        JsonFileDefaults defaults(std::filesystem::path(config.toStdString()) / "lumaret" /
                                  "defaults.json");
        ASSERT_TRUE(settings.save(defaults, "settings"));
    }

    // Every child (the program, pulseaudio and pactl) gets the same runtime and config folders, so
    // they find one another. Display variables and the session bus address are removed, so the
    // program can reach neither.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LUMARET_EVENT_LOG"), events);
        env.insert(QStringLiteral("LUMARET_LOG_STDERR"), QStringLiteral("1"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }

    // False when pulseaudio is not installed, when it does not finish within 10 s, or when it
    // exits non-zero.
    bool runPulse(const QStringList& arguments) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (tool.isEmpty())
            return false;
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(tool, arguments);
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }
    // A sound server of our own with one silent output at half volume.
    bool startSoundServer() {
        // A daemon that never exits when idle, loading the native protocol and a null sink named
        // test that later pactl calls address by that name.
        pulse =
            runPulse({QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"),
                      QStringLiteral("-n"), QStringLiteral("--load=module-native-protocol-unix"),
                      QStringLiteral("--load=module-null-sink sink_name=test")});
        // pulse is set before the volume is set, so TearDown kills the server even if pactl fails.
        if (!pulse)
            return false;
        QProcess pactl;
        pactl.setProcessEnvironment(environment());
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("set-sink-volume"),
                                              QStringLiteral("test"), QStringLiteral("50%")});
        return pactl.waitForFinished(10000) && pactl.exitCode() == 0;
    }

    void launch(const Replay& replay, const QProcessEnvironment& extra = {},
                const QString& program = QStringLiteral(LUMARET_BINARY)) {
        // Each line of the replay is written as one line of the file, which launchRecording then
        // names to the program.
        QFile file(root.filePath(QStringLiteral("replay.jsonl")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const std::string& line : replay.lines)
            file.write((line + "\n").c_str());
        file.close();
        launchRecording(file.fileName(), extra, program);
    }
    void launchRecording(const QString& recording, const QProcessEnvironment& extra = {},
                         const QString& program = QStringLiteral(LUMARET_BINARY)) {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("LUMARET_TOUCH_REPLAY"), recording);
        // The extra variables go in last, so they override the ones from environment().
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        app.setProcessEnvironment(env);
        app.start(program, {});
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    // Reads the whole event log again on each call; a missing log gives no effects.
    std::vector<json> effects() const {
        std::vector<json> list;
        QFile file(events);
        if (!file.open(QIODevice::ReadOnly))
            return list;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (!line.isEmpty())
                list.push_back(json::parse(line.toStdString(), nullptr, false));
        }
        return list;
    }
    int effectsOf(const std::string& type) const {
        int n = 0;
        for (const json& e : effects())
            n += e.value("type", "") == type;
        return n;
    }
    // Counts only key-down entries, so a press and its release count as one.
    int pressesOf(const std::string& key) const {
        int n = 0;
        for (const json& e : effects())
            n += e.value("type", "") == "mediaKey" && e.value("key", "") == key &&
                 e.value("down", false);
        return n;
    }

    // Waits until `done` holds, reading the program's log meanwhile.
    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
        return testing::waitReadingLog(app, log, done, timeoutMs);
    }
    // Looks for text in the log gathered so far by waitUntil.
    bool logged(const std::string& text) const { return log.find(text) != std::string::npos; }

    QTemporaryDir root;
    QString runtime, config, events;
    QProcess app;
    bool pulse = false;
    std::string log;
};

// The presses the steppers give for the replay's moves, from `level`.
int expectedPresses(const Replay& replay, double level) {
    // One built-in pad and default settings: the count matches the program only when it sees the
    // same pad and settings.
    TrackpadEngines engines;
    const std::vector<TrackpadInfo> pads{{1, true, 157.8, 97.8, 105}};
    engines.configure(PadSpec::supported(pads, true), LumaretSettings(), std::nullopt, {});
    KeyLevelStepper stepper(level, LumaretSettings().slideSpeed);
    int presses = 0;
    for (const TouchFrame& frame : replay.frames)
        for (const GestureEvent& event : engines.process(frame))
            if (event.kind == GestureEvent::Kind::slideMoved)
                if (const auto step = stepper.move(event.delta, false, 4))
                    presses += step->keys;
    return presses;
}

TEST_F(EndToEnd, LaunchLogsTheTrackpadsAndASlideUpTheRightEdgeRaisesTheVolume) {
    if (!startSoundServer())
        GTEST_SKIP() << "no sound server to drive here";
    Replay replay;
    replay.slideUpRight();
    launch(replay);
    // Starting from 0.5, the half volume that startSoundServer sets.
    const int expected = expectedPresses(replay, 0.5);
    ASSERT_GT(expected, 0);
    ASSERT_TRUE(waitUntil([&] { return pressesOf("soundUp") >= expected; })) << log;
    EXPECT_TRUE(logged("launched, 1 trackpad(s)")) << log;
    EXPECT_EQ(pressesOf("soundUp"), expected);
    EXPECT_EQ(pressesOf("soundDown"), 0);
}

TEST_F(EndToEnd, TheFirstSlideSoonAfterLaunchIsCarriedOutEveryTime) {
    if (!startSoundServer())
        GTEST_SKIP() << "no sound server to drive here";
    // A finger that lands on the right edge soon after launch and moves at
    // once: the sound server's first answer must have reached the abilities,
    // and moves that pile up while a busy launch (or a loaded machine) keeps
    // the main thread away must not lose presses.
    Replay replay;
    // The finger lands 0.8 s after launch and moves at once.
    replay.t = 0.8;
    replay.slideUpRight(0.3, 0.7, 12);
    const int expected = expectedPresses(replay, 0.5);
    ASSERT_GT(expected, 0);
    // Twenty launches, since a race lost only some of the time could pass a single run.
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        QFile::remove(events);
        log.clear();
        launch(replay);
        // A notice also stops the wait, so a refused slide fails the count check at once rather
        // than timing out; the timeout is the replay's start plus 10 s.
        const bool done =
            waitUntil([&] { return pressesOf("soundUp") >= expected || logged("notice "); },
                      static_cast<int>(replay.t * 1000) + 10000);
        EXPECT_TRUE(done) << log;
        EXPECT_EQ(pressesOf("soundUp"), expected) << log;
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(10000));
        // The volume stays at half for the next run.
        QProcess pactl;
        pactl.setProcessEnvironment(environment());
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("set-sink-volume"),
                                              QStringLiteral("test"), QStringLiteral("50%")});
        ASSERT_TRUE(pactl.waitForFinished(10000));
    }
}

TEST_F(EndToEnd, DoubleTapInTheTopRightCornerMutes) {
    if (!startSoundServer())
        GTEST_SKIP() << "no sound server to drive here";
    Replay replay;
    replay.doubleTapTopRight();
    launch(replay);
    ASSERT_TRUE(waitUntil([&] { return pressesOf("mute") >= 1; })) << log;
    EXPECT_EQ(pressesOf("mute"), 1);
}

// The recordings that ship for trying Lumaret without a touchpad do what their
// description says, with the default settings and the volume at half.
TEST_F(EndToEnd, TheShippedRecordingsPressTheKeysTheySay) {
    if (!startSoundServer())
        GTEST_SKIP() << "no sound server to drive here";
    struct Case {
        const char* file;
        std::map<std::string, int> presses;
    };
    // The presses each shipped recording must give with default settings and the volume at half; a
    // count of zero means the key must not be pressed at all.
    const std::vector<Case> cases{
        {"right-edge-slide.jsonl", {{"soundUp", 4}, {"soundDown", 4}, {"mute", 0}}},
        {"corner-double-tap.jsonl", {{"soundUp", 0}, {"soundDown", 0}, {"mute", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QFile::remove(events);
        log.clear();
        launchRecording(QStringLiteral(LUMARET_RECORDINGS "/") + QString::fromLatin1(c.file));
        const auto allPressed = [&] {
            for (const auto& [key, count] : c.presses)
                if (pressesOf(key) < count)
                    return false;
            return true;
        };
        ASSERT_TRUE(waitUntil(allPressed)) << log;
        for (const auto& [key, count] : c.presses)
            EXPECT_EQ(pressesOf(key), count) << key << "\n" << log;
        // The program logs when a replay stops, which these recordings must not cause.
        EXPECT_FALSE(logged("touch replay stopped")) << log;
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(10000));
    }
}

TEST_F(EndToEnd, ASlideWhoseActionCannotRunPostsNothing) {
    // No sound server: the volume cannot be set.
    Replay replay;
    replay.slideUpRight();
    launch(replay);
    ASSERT_TRUE(waitUntil([&] { return logged("notice noVolumeControl"); })) << log;
    EXPECT_EQ(pressesOf("soundUp"), 0);
    // Not even another effect is logged: a refused slide leaves the event log empty.
    EXPECT_TRUE(effects().empty());
}

TEST_F(EndToEnd, WithTheMasterSwitchOffNothingHappens) {
    LumaretSettings settings;
    settings.enabled = false;
    // Even with scroll set on the right edge, the switch being off must stop both the slide and
    // the double tap.
    settings.layout.edges[Edge::right] = SlideAction::scroll;
    writeSettings(settings);
    Replay replay;
    replay.slideUpRight().doubleTapTopRight();
    launch(replay);
    ASSERT_TRUE(waitUntil([&] { return logged("launched, 1 trackpad(s)"); })) << log;
    // Past the whole replay, with room to spare: nothing may have been done.
    waitUntil([] { return false; }, static_cast<int>(replay.t * 1000) + 1500);
    EXPECT_TRUE(effects().empty()) << log;
    EXPECT_FALSE(logged("notice")) << log;
}

TEST_F(EndToEnd, ARuleForTheFrontmostApplicationChangesWhatTheEdgeDoes) {
    LumaretSettings settings;
    AppRule rule;
    rule.bundleID = "org.example.Player";
    rule.name = "Player";
    rule.enabled = true;
    rule.edges = {{Edge::right, SlideAction::scroll}};
    settings.setRule(rule);
    writeSettings(settings);
    Replay replay;
    replay.slideUpRight();
    QProcessEnvironment front;
    // The id differs from the rule's bundle id only in case; the slide must scroll and press no
    // soundUp.
    front.insert(QStringLiteral("LUMARET_FRONTMOST_APP"), QStringLiteral("org.example.player"));
    launch(replay, front);
    const auto scrolled = [&] {
        for (const json& e : effects())
            if (e.value("type", "") == "scroll")
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(scrolled)) << log;
    EXPECT_EQ(pressesOf("soundUp"), 0);
}

TEST_F(EndToEnd, ASecondLaunchHandsOverToTheFirstAndLeaves) {
    Replay replay;
    // An empty replay: the first instance only has to be running.
    launch(replay);
    ASSERT_TRUE(waitUntil([&] { return logged("launched, 1 trackpad(s)"); })) << log;
    const auto secondLaunch = [&](bool withRecording) {
        // The second launch copies the first's environment, so it shares its runtime and config
        // folders and finds the first.
        QProcessEnvironment env = app.processEnvironment();
        if (!withRecording)
            env.remove(QStringLiteral("LUMARET_TOUCH_REPLAY"));
        auto second = std::make_unique<QProcess>();
        second->setProcessEnvironment(env);
        second->start(QStringLiteral(LUMARET_BINARY), {});
        // The first, a process of its own, answers meanwhile.
        EXPECT_TRUE(second->waitForFinished(10000));
        return second;
    };

    // Said once the first has taken it up and answered.
    const auto second = secondLaunch(false);
    // Exit code 0 and a message on standard output, and nothing on standard error says it
    // launched.
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(second->readAllStandardOutput().toStdString(),
              "lumaret: Lumaret is already running; it opens its panel\n");
    EXPECT_FALSE(
        QString::fromUtf8(second->readAllStandardError()).contains(QStringLiteral("launched")));
    EXPECT_TRUE(waitUntil([&] { return logged("a later launch asked for the panel"); })) << log;

    // The first plays its own recording: another is refused, with the way to play it.
    const auto replaying = secondLaunch(true);
    EXPECT_EQ(replaying->exitCode(), 1);
    EXPECT_EQ(replaying->readAllStandardOutput().toStdString(), "");
    const std::string said = replaying->readAllStandardError().toStdString();
    const std::string why = "Lumaret is already running, so the touchpad recording in "
                            "LUMARET_TOUCH_REPLAY was not played: quit the running Lumaret "
                            "first, then launch it with LUMARET_TOUCH_REPLAY again";
    EXPECT_NE(said.find("lumaret: " + why + "\n"), std::string::npos) << said;
    // Once, though the log is copied to standard error too.
    EXPECT_EQ(said.find(why), said.rfind(why)) << said;
    EXPECT_EQ(app.state(), QProcess::Running);
    // It asked the first nothing: a launch after it is the second to ask.
    const auto asked = [&] {
        std::size_t count = 0;
        for (std::size_t at = log.find("a later launch asked"); at != std::string::npos;
             at = log.find("a later launch asked", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(secondLaunch(false)->exitCode(), 0);
    EXPECT_TRUE(waitUntil([&] { return asked() >= 2; })) << log;
    EXPECT_EQ(asked(), 2u) << log;
}

TEST_F(EndToEnd, SigtermInTheMiddleOfABrightnessSlideOnAnExternalDisplayEndsCleanly) {
    // One external display on DP-1, reached over i2c-7, which a preloaded
    // stand-in answers for as a display would.
    FakeSysfsTree tree;
    // One connector, DP-1, with an EDID and i2c-7 as its bus.
    tree.addConnector("card0-DP-1", FakeEdid{}.bytes(), "i2c-7");
    Replay replay;
    // The slide begins 1 s after launch and runs 400 steps up the left edge.
    replay.t = 1.0;                      // once the display has answered
    replay.slideUp(0.02, 0.1, 0.9, 400); // the left edge, for three seconds
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("LUMARET_SYSFS_ROOT"), QString::fromStdString(tree.root()));
    extra.insert(QStringLiteral("LUMARET_TEST_I2C_DEVICE"), QStringLiteral("/dev/i2c-7"));
    // The preloaded library answers on i2c-7; AddressSanitizer's link-order check is turned off,
    // since the preload comes before its runtime.
    extra.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LUMARET_FAKE_I2C));
    extra.insert(QStringLiteral("ASAN_OPTIONS"),
                 QProcessEnvironment::systemEnvironment().value(QStringLiteral("ASAN_OPTIONS")) +
                     QStringLiteral(":verify_asan_link_order=0"));
    launch(replay, extra);
    // Writes are on their way to the display, and more are coming.
    ASSERT_TRUE(waitUntil([&] { return effectsOf("ddc") >= 3; })) << log;

    // SIGTERM while writes are still under way: the process must exit normally with code 0.
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(10000)) << log;
    log += app.readAllStandardError().toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << log;
    EXPECT_EQ(app.exitCode(), 0) << log;
}

TEST_F(EndToEnd, AFifoWhereAFileIsExpectedHoldsNothingUpAndSigtermEndsTheProcess) {
    // FIFOs in place of the event log, the backlight's level and an
    // application entry: none has a writer, so reading one would wait forever.
    FakeSysfsTree tree;
    tree.addConnector("card0-eDP-1", FakeEdid{}.bytes());
    tree.addBacklight("intel_backlight", "raw", 10, 100, "card0-eDP-1");
    // The backlight's level file is replaced with a FIFO at the same path.
    const std::string level = tree.path("class/backlight/intel_backlight/actual_brightness");
    tree.remove("class/backlight/intel_backlight/actual_brightness");
    ASSERT_EQ(::mkfifo(level.c_str(), 0600), 0);
    // The event log itself is a FIFO: the program must log that it is not a regular file and turn
    // the event log off.
    ASSERT_EQ(::mkfifo(events.toLocal8Bit().constData(), 0600), 0);
    const QString data = root.filePath(QStringLiteral("data"));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
    // A FIFO named as a desktop entry in XDG_DATA_HOME's applications folder, with the frontmost
    // application set to an id that has no entry.
    ASSERT_EQ(::mkfifo((data + QStringLiteral("/applications/trap.desktop")).toLocal8Bit(), 0600),
              0);
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("LUMARET_SYSFS_ROOT"), QString::fromStdString(tree.root()));
    extra.insert(QStringLiteral("XDG_DATA_HOME"), data);
    extra.insert(QStringLiteral("LUMARET_FRONTMOST_APP"), QStringLiteral("org.example.Unlisted"));
    Replay replay;
    launch(replay, extra);
    ASSERT_TRUE(waitUntil([&] { return logged("launched, 1 trackpad(s)"); })) << log;
    // The first to ask for the event log may be a thread of the launch (the
    // displays' scan), which can answer after the launch is logged.
    EXPECT_TRUE(waitUntil([&] { return logged("event log is off: not a regular file"); })) << log;

    // SIGTERM must still end the process normally, with code 0, with every FIFO left unopened by a
    // writer.
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(10000)) << log;
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}

TEST(EndToEndDisplay, WithoutADisplayItSaysHowToRunAndFails) {
    QProcess app;
    // Without DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM, the program must exit 1 and name
    // QT_QPA_PLATFORM=offscreen on standard error.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(LUMARET_BINARY), {});
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1);
    EXPECT_TRUE(app.readAllStandardError().contains("QT_QPA_PLATFORM=offscreen"));
}

// The installed tree, moved elsewhere after installing, runs on its own: the
// program finds its private libraries, its multitouch library and its data
// relative to itself, and a slide does what the settings say.
TEST_F(EndToEnd, AnInstalledTreeMovedElsewhereRunsASlide) {
    // Installs the build with cmake --install into a fresh prefix, allowing two minutes, then
    // renames the prefix so that no path fixed at install time still points at the files.
    const QString prefix = root.filePath(QStringLiteral("install"));
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(LUMARET_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(LUMARET_BUILD_ROOT),
                   QStringLiteral("--prefix"), prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    const QDir moved(root.filePath(QStringLiteral("moved")));
    ASSERT_TRUE(QDir().rename(prefix, moved.path()));

    const auto exists = [&](const char* path) {
        return QFileInfo::exists(moved.filePath(QString::fromLatin1(path)));
    };
    // Every installed program, private library, desktop entry, help page, metainfo file, manual
    // page, icon and shipped recording must be in the moved tree.
    for (const char* path :
         {"bin/lumaret", "bin/lumaret-shortcuts", "bin/lumaret-fetch",
          "lib/lumaret/liblumaretkit.so.1", "lib/lumaret/liblumaret-multitouch.so",
          "share/applications/lumaret.desktop", "share/lumaret/help/input-access.html",
          "share/metainfo/com.lumaret.Lumaret.metainfo.xml", "share/man/man1/lumaret.1",
          "share/man/man1/lumaret-shortcuts.1", "share/man/man1/lumaret-fetch.1",
          "share/icons/hicolor/scalable/apps/lumaret.svg",
          "share/icons/hicolor/scalable/apps/lumaret-symbolic.svg",
          "share/icons/hicolor/48x48/apps/lumaret.png",
          "share/lumaret/replay/right-edge-slide.jsonl",
          "share/lumaret/replay/corner-double-tap.jsonl", "share/lumaret/replay/README.md"})
        EXPECT_TRUE(exists(path)) << path;
    // Private libraries only: no development link, nothing in the public folder.
    EXPECT_FALSE(exists("lib/lumaret/liblumaretkit.so"));
    // Nothing matching *.so* sits directly in lib; the libraries live only in lib/lumaret.
    EXPECT_TRUE(QDir(moved.filePath(QStringLiteral("lib")))
                    .entryList({QStringLiteral("*.so*")}, QDir::Files)
                    .isEmpty());
    // The help names the moved tree's recordings.
    QProcess help;
    QProcessEnvironment helpEnv = environment();
    // LD_LIBRARY_PATH is emptied, so the program can find its libraries only relative to itself.
    helpEnv.insert(QStringLiteral("LD_LIBRARY_PATH"), QString());
    help.setProcessEnvironment(helpEnv);
    help.start(moved.filePath(QStringLiteral("bin/lumaret")), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(10000));
    // canonicalPath resolves the moved folder, so it can be matched against the path the help
    // prints.
    const QString recordings =
        QDir(moved.filePath(QStringLiteral("share/lumaret/replay"))).canonicalPath() + '/';
    EXPECT_TRUE(QString::fromUtf8(help.readAllStandardOutput()).contains(recordings))
        << recordings.toStdString();
    QFile entry(moved.filePath(QStringLiteral("share/applications/lumaret.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The desktop entry runs lumaret by name, with no install path in it.
    EXPECT_TRUE(entry.readAll().contains("\nExec=lumaret\n"));

    LumaretSettings settings;
    settings.layout.edges[Edge::right] = SlideAction::scroll;
    writeSettings(settings);
    Replay replay;
    replay.slideUpRight();
    QProcessEnvironment extra;
    // Here too LD_LIBRARY_PATH is emptied, and the slide must scroll as the settings say.
    extra.insert(QStringLiteral("LD_LIBRARY_PATH"), QString());
    launch(replay, extra, moved.filePath(QStringLiteral("bin/lumaret")));
    ASSERT_TRUE(waitUntil([&] { return effectsOf("scroll") > 0; })) << log;
    EXPECT_TRUE(logged("launched, 1 trackpad(s)")) << log;
}

} // namespace
} // namespace lumaret
