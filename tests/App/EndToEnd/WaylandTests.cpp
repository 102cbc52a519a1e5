// The real program in a Wayland session (sway, headless; see SwaySession.h)
// over a full-screen native client that has the focus: a notice and a
// display's level must show the heads-up display at the top centre, above
// that client, without taking the focus or becoming a window sway tiles. The
// display is a layer-shell overlay on either platform: wayland, or xcb
// (XWayland), which the program picks when none is chosen; at scale 2 it is
// drawn at the screen's scale.
#include "Platform/Sysfs/FakeSysfsTree.h"
#include "tests/App/EndToEnd/Replay.h"
#include "tests/Support/PrivateSessionBus.h"
#include "tests/Support/ProgramLog.h"
#include "tests/Support/SwaySession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace lumaret {
namespace {

using testing::PrivateSessionBus;
using testing::SwaySession;

constexpr const char* fullScreenID = "lumaret-fullscreen";

class WaylandSession : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool :
             {"sway", "swaymsg", "grim", "foot", "Xwayland", "xwininfo", "xhost"})
            if (!SwaySession::onPath(tool))
                GTEST_SKIP() << tool << " is not installed";
        if (!PrivateSessionBus::installed())
            GTEST_SKIP() << "dbus-daemon is not installed";
        std::vector<std::string> config{std::string("for_window [app_id=\"") + fullScreenID +
                                        "\"] fullscreen enable"};
        for (const std::string& line : extraConfig())
            config.push_back(line);
        sway = std::make_unique<SwaySession>(config);
        ASSERT_TRUE(sway->isRunning()) << sway->log();
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->isRunning());

        // A native client, full screen, with the focus; it prints nothing.
        ASSERT_TRUE(sway->command(std::string("exec foot --app-id=") + fullScreenID +
                                  " -o colors.background=203040 sleep 600"));
        ASSERT_TRUE(
            SwaySession::waitFor([this] { return fullScreenHasFocus(); }, std::chrono::seconds(15)))
            << sway->log();

        ASSERT_TRUE(root.isValid());
        runtime = root.filePath(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ::chmod(runtime.toLocal8Bit().constData(), 0700);
        // One external display on DP-1 behind i2c-7, answered by a preloaded stand-in.
        tree.addConnector("card0-DP-1", FakeEdid{}.bytes(), "i2c-7");
    }
    // More lines for sway's configuration.
    virtual std::vector<std::string> extraConfig() const { return {}; }

    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.terminate();
            if (!app.waitForFinished(5000))
                app.kill();
        }
    }

    // A slide up the right edge (no sound server: a notice), then, once the
    // notice is gone, one up the left edge (the display's brightness: a level).
    static Replay noticeThenLevel() {
        Replay replay;
        replay.t = 1.5;
        replay.slideUpRight();
        replay.t += 4;
        replay.slideUp(0.02, 0.2, 0.8, 200);
        return replay;
    }

    void launch(const std::optional<QString>& platform) {
        QFile file(root.filePath(QStringLiteral("replay.jsonl")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const std::string& line : noticeThenLevel().lines)
            file.write((line + "\n").c_str());
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WAYLAND_DISPLAY"),
                   QString::fromStdString(sway->waylandDisplay()));
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(sway->xDisplay()));
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        env.insert(QStringLiteral("LUMARET_EVENT_LOG"),
                   root.filePath(QStringLiteral("events.jsonl")));
        env.insert(QStringLiteral("LUMARET_LOG_STDERR"), QStringLiteral("1"));
        env.insert(QStringLiteral("LUMARET_TOUCH_REPLAY"), file.fileName());
        env.insert(QStringLiteral("LUMARET_SYSFS_ROOT"), QString::fromStdString(tree.root()));
        env.insert(QStringLiteral("LUMARET_TEST_I2C_DEVICE"), QStringLiteral("/dev/i2c-7"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LUMARET_FAKE_I2C));
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) +
                                                       QStringLiteral(":verify_asan_link_order=0"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (platform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), *platform);
        app.setProcessEnvironment(env);
        app.start(QStringLiteral(LUMARET_BINARY), {});
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    bool fullScreenHasFocus() {
        const auto tree = sway->tree();
        if (!tree)
            return false;
        const auto focused = SwaySession::focused(*tree);
        return focused && focused->value("app_id", nlohmann::json()) == fullScreenID &&
               focused->value("fullscreen_mode", 0) == 1;
    }
    // Windows of the program that sway manages (and would tile or focus).
    // The program's managed windows other than its panel, which opens at
    // launch where no tray shows the icon (as here).
    int managedWindowsOfTheProgram() {
        const auto tree = sway->tree();
        int count = 0;
        if (tree)
            for (const nlohmann::json& node : SwaySession::nodes(*tree))
                count += node.value("pid", 0) == app.processId() &&
                         node.value("name", std::string()) != "Lumaret";
        return count;
    }

    // The heads-up display's box on screen: what differs from the full-screen
    // client's background in the middle half of the top of the screen (the
    // client's own cursor sits at the left). The screenshot goes to `taken`.
    std::optional<QRect> box(QImage* taken = nullptr) {
        const QString path = root.filePath(QStringLiteral("shot.png"));
        if (!sway->screenshot(path.toStdString()))
            return std::nullopt;
        const QImage shot(path);
        if (shot.isNull())
            return std::nullopt;
        if (taken != nullptr)
            *taken = shot;
        const QRgb background = shot.pixel(shot.width() / 2, shot.height() - 10);
        QRect found;
        for (int y = 0; y < 200; ++y)
            for (int x = shot.width() / 4; x < shot.width() * 3 / 4; ++x)
                if (shot.pixel(x, y) != background)
                    found |= QRect(x, y, 1, 1);
        if (found.isEmpty())
            return std::nullopt;
        return found;
    }
    void expectTopCentre(const QRect& found) {
        EXPECT_NEAR(found.center().x(), SwaySession::width / 2, 4) << log;
        EXPECT_LE(found.top(), 40) << log;
        EXPECT_GT(found.height(), 30) << log;
    }

    bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
        return testing::waitReadingLog(app, log, done, timeoutMs);
    }
    bool logged(const std::string& text) const { return log.find(text) != std::string::npos; }

    // Both the notice and the level show the box at the top centre while the
    // full-screen client keeps the focus and the program has no managed
    // window; `whileShown` checks more while each is up.
    void checkNoticeAndLevel(const std::function<void()>& whileShown = [] {}) {
        std::optional<QRect> shown;
        ASSERT_TRUE(waitUntil([&] { return (shown = box()).has_value(); })) << log;
        whileShown();
        EXPECT_TRUE(waitUntil([&] { return logged("notice noVolumeControl"); }, 2000)) << log;
        expectTopCentre(*shown);
        EXPECT_TRUE(fullScreenHasFocus()) << log;
        EXPECT_EQ(managedWindowsOfTheProgram(), 0) << log;

        ASSERT_TRUE(waitUntil([&] { return !box(); })) << "the notice stayed up\n" << log;
        ASSERT_TRUE(waitUntil([&] { return (shown = box()).has_value(); })) << log;
        whileShown();
        expectTopCentre(*shown);
        EXPECT_TRUE(fullScreenHasFocus()) << log;
        EXPECT_EQ(managedWindowsOfTheProgram(), 0) << log;
    }

    std::unique_ptr<SwaySession> sway;
    std::unique_ptr<PrivateSessionBus> bus;
    QTemporaryDir root;
    QString runtime;
    FakeSysfsTree tree;
    QProcess app;
    std::string log;
};

TEST_F(WaylandSession, OnTheWaylandPlatformTheDisplayIsALayerShellOverlay) {
    launch(QStringLiteral("wayland"));
    checkNoticeAndLevel();
    EXPECT_TRUE(logged("Qt platform wayland")) << log;
    EXPECT_TRUE(logged("heads-up display on a layer-shell overlay")) << log;
}

TEST_F(WaylandSession, OnTheWaylandPlatformThePanelFloatsInsteadOfBeingTiled) {
    // Full screen, the client would hide any window but a layer's.
    ASSERT_TRUE(sway->command(std::string("[app_id=\"") + fullScreenID + "\"] fullscreen disable"));
    launch(QStringLiteral("wayland"));
    ASSERT_TRUE(waitUntil([&] { return logged("launched,"); })) << log;
    // A second launch opens the panel in the first (there is no tray here).
    QProcess second;
    second.setProcessEnvironment(app.processEnvironment());
    second.start(QStringLiteral(LUMARET_BINARY), {});
    ASSERT_TRUE(second.waitForFinished(10000));

    std::optional<nlohmann::json> panel;
    ASSERT_TRUE(waitUntil([&] {
        const auto tree = sway->tree();
        if (tree)
            for (const nlohmann::json& node : SwaySession::nodes(*tree))
                if (node.value("pid", 0) == app.processId())
                    panel = node;
        return panel.has_value();
    })) << log;
    EXPECT_EQ(panel->value("type", ""), "floating_con") << panel->dump();
    // Without a tray it is a normal window: the compositor's border lies around it.
    EXPECT_EQ(panel->at("window_rect").value("width", 0), 340) << panel->dump();
    EXPECT_TRUE(panel->value("visible", false)) << panel->dump();
}

// The mapped override-redirect windows of an X display, as "x y width height".
std::vector<QRect> unmanagedXWindows(const std::string& display) {
    std::vector<QRect> found;
    std::string list;
    SwaySession::run({"xwininfo", "-display", display, "-root", "-children"}, {}, &list);
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        // Children are listed one a line: "     0x200004 "name": ..."
        std::smatch match;
        static const std::regex child(R"(^\s+(0x[0-9a-f]+) )");
        if (!std::regex_search(line, match, child))
            continue;
        const std::string id = match[1];
        std::string info;
        SwaySession::run({"xwininfo", "-display", display, "-id", id}, {}, &info);
        if (info.find("Override Redirect State: yes") == std::string::npos ||
            info.find("Map State: IsViewable") == std::string::npos)
            continue;
        const auto number = [&](const std::string& label) {
            const auto where = info.find(label);
            return where == std::string::npos ? 0 : std::atoi(info.c_str() + where + label.size());
        };
        found.emplace_back(number("Absolute upper-left X:"), number("Absolute upper-left Y:"),
                           number("Width:"), number("Height:"));
    }
    return found;
}

TEST_F(WaylandSession, WithXWaylandTheProgramPicksXcbAndTheDisplayIsStillALayerShellOverlay) {
    launch(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return logged("Qt platform xcb"); })) << log;
    // An unmanaged X window may sit under a full-screen window: none shows
    // the box, which is on the compositor's overlay layer.
    checkNoticeAndLevel([&] {
        for (const QRect& window : unmanagedXWindows(sway->xDisplay()))
            EXPECT_FALSE(window.width() > 100 && window.top() < 40) << log;
    });
    EXPECT_TRUE(logged("heads-up display on a layer-shell overlay")) << log;
}

// A HiDPI screen: sway at scale 2, scaling what comes at a lower scale by
// doubling its pixels.
class WaylandSessionAtScale2 : public WaylandSession {
protected:
    std::vector<std::string> extraConfig() const override {
        return {"output HEADLESS-1 scale 2", "output HEADLESS-1 scale_filter nearest"};
    }
};

TEST_F(WaylandSessionAtScale2, TheOverlayIsDrawnAtTheScreensScale) {
    launch(std::nullopt);
    QImage shot;
    std::optional<QRect> shown;
    ASSERT_TRUE(waitUntil([&] { return (shown = box(&shot)).has_value(); })) << log;
    expectTopCentre(*shown);
    // A picture of points, doubled, is made of 2 x 2 blocks of one colour (so
    // is a picture of device pixels taken for points, and doubled again); one
    // drawn in device pixels and shown as such (the text's edges, the rim) is not.
    int finer = 0;
    for (int y = shown->top() & ~1; y + 1 <= shown->bottom(); y += 2)
        for (int x = shown->left() & ~1; x + 1 <= shown->right(); x += 2) {
            const QRgb corner = shot.pixel(x, y);
            finer += shot.pixel(x + 1, y) != corner || shot.pixel(x, y + 1) != corner ||
                     shot.pixel(x + 1, y + 1) != corner;
        }
    EXPECT_GT(finer, 50) << "the box is drawn at scale 1 and doubled\n" << log;
}

} // namespace
} // namespace lumaret
