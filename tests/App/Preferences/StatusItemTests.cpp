#include "App/UI/StatusItemBus.h"
#include "App/UI/StatusItemInk.h"
#include "Platform/Appearance/FakeAppearanceSource.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Log/CapturingLogSink.h"
#include "Platform/Tray/FakeStatusNotifierHost.h"
#include "Platform/Tray/FakeTrayLook.h"

#include <QCoreApplication>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QSystemTrayIcon>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace lumaret {
namespace {

constexpr Rgb red{200, 30, 10};

class StatusItemInkTest : public ::testing::Test {
protected:
    QSystemTrayIcon item;
    std::shared_ptr<FakeTrayLook> look = std::make_shared<FakeTrayLook>();
    std::shared_ptr<FakeAppearanceSource> appearance = std::make_shared<FakeAppearanceSource>();
};

TEST_F(StatusItemInkTest, FollowsTheForegroundTheTrayAnnouncesAndItsWithdrawal) {
    StatusItemInk ink(item, look, appearance);
    // Nothing known of the tray: edged, inked after the scheme.
    EXPECT_EQ(ink.ink(), (TrayInk{TrayInk::black, TrayInk::white}));
    EXPECT_FALSE(item.icon().isNull());

    look->announce(red);
    EXPECT_EQ(ink.ink(), (TrayInk{red, std::nullopt}));
    // The scheme does not overrule what the tray says.
    appearance->set({.dark = true});
    EXPECT_EQ(ink.ink(), (TrayInk{red, std::nullopt}));

    look->announce(std::nullopt);
    EXPECT_EQ(ink.ink(), (TrayInk{TrayInk::white, TrayInk::black}));
}

TEST_F(StatusItemInkTest, TheIconForAnUnknownTrayChangesWithTheSchemeAndTheDimming) {
    StatusItemInk ink(item, look, appearance);
    int changes = 0;
    ink.onUnknownTrayIconChange = [&] {
        ++changes;
    };
    look->announce(red);
    EXPECT_EQ(changes, 0) << "the announced colour is not the unknown tray's";
    appearance->set({.dark = true});
    EXPECT_EQ(changes, 1);
    ink.setDimmed(true);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(ink.unknownTrayIcon().name(), QStringLiteral("lumaret-symbolic"));
}

// Stands in for the toolkit's window of the icon in the tray: it tells when
// it draws.
class TrayIconWindow final : public QWidget {
public:
    explicit TrayIconWindow(std::function<void()> drawn) : drawn_(std::move(drawn)) {}

protected:
    void paintEvent(QPaintEvent*) override { drawn_(); }

private:
    std::function<void()> drawn_;
};

// The fault: on a light tray the icon was drawn white first, then black: the
// tray was read where the toolkit had the icon before the tray took it (the
// screen's dark corner), and the first drawing came before any reading.
TEST_F(StatusItemInkTest, TheFirstDrawingInATrayHasTheInkOfTheTrayBehindIt) {
    auto main = std::make_shared<ManualQueue>();
    DispatchQueue::setMain(main);
    look->background = Rgb{0xee, 0xee, 0xee};
    StatusItemInk ink(item, look, appearance, "QWidget");
    std::vector<TrayInk> drawn;
    TrayIconWindow window([&] { drawn.push_back(ink.ink()); });
    window.resize(22, 22);
    window.winId();

    // No tray holds the window yet: where it is says nothing of a tray.
    QMoveEvent move(QPoint(0, 0), QPoint(0, 0));
    QCoreApplication::sendEvent(&window, &move);
    main->runUntilIdle();
    EXPECT_TRUE(look->askedAreas.empty());
    EXPECT_EQ(ink.ink(), (TrayInk{TrayInk::black, TrayInk::white})) << "still unknown";

    look->placed = QRect(100, 0, 22, 22);
    QPaintEvent paint(QRect(0, 0, 22, 22));
    QCoreApplication::sendEvent(&window, &paint);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn.front(), (TrayInk{TrayInk::black, std::nullopt}))
        << "the first drawing's ink, dark on the light tray";
    EXPECT_EQ(look->askedAreas, StatusItemInk::trayBands(*look->placed));
    main->runUntilIdle();
    DispatchQueue::setMain(nullptr);
}

TEST(StatusItemInkBandsTest, TheTrayIsReadAboveAndBelowTheGlyphOnly) {
    // 22 px square: the glyph, 17.6 px high with its edge of 1.1 px, leaves a
    // band of one row above and below.
    const auto bands = StatusItemInk::trayBands(QRect(100, 0, 22, 22));
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0], QRect(100, 0, 22, 1));
    EXPECT_EQ(bands[1], QRect(100, 21, 22, 1));
    // At 48 px: a margin of 4.8 px less an edge of 2.4.
    EXPECT_EQ(StatusItemInk::trayBands(QRect(0, 0, 48, 48))[0].height(), 2);
    // A glyph that fills the height leaves nothing of the tray to read.
    EXPECT_TRUE(StatusItemInk::trayBands(QRect(0, 0, 20, 16)).empty());
    EXPECT_TRUE(StatusItemInk::trayBands(QRect()).empty());
}

class StatusItemBusTest : public ::testing::Test {
protected:
    std::unique_ptr<StatusItemBus> make(bool xTray = true, bool qtOnBus = false) {
        item.setToolTip(QStringLiteral("Lumaret: On"));
        item.setVisible(xTray);
        auto bus = std::make_unique<StatusItemBus>(item, host, xTray, qtOnBus,
                                                   StatusItemBus::Hooks{[] { return QIcon(); },
                                                                        [this] { ++activations; },
                                                                        [this](QPoint at) {
                                                                            menuAt = at;
                                                                        }});
        bus->start();
        return bus;
    }

    QSystemTrayIcon item;
    std::shared_ptr<FakeStatusNotifierHost> host = std::make_shared<FakeStatusNotifierHost>();
    int activations = 0;
    QPoint menuAt;
};

TEST_F(StatusItemBusTest, AWatcherThatAppearsLaterGetsTheIconAndLosesItWhenItGoes) {
    auto bus = make();
    EXPECT_FALSE(host->published());
    EXPECT_TRUE(item.isVisible());

    host->appear();
    ASSERT_TRUE(host->item);
    EXPECT_EQ(host->item->iconName, QStringLiteral("lumaret-symbolic"));
    EXPECT_EQ(host->item->title, QStringLiteral("Lumaret"));
    EXPECT_EQ(host->item->toolTip, QStringLiteral("Lumaret: On"));
    EXPECT_FALSE(item.isVisible()) << "not shown twice, in the X tray too";
    host->item->activate(QPoint(3, 4));
    EXPECT_EQ(activations, 1);
    host->item->contextMenu(QPoint(30, 40));
    EXPECT_EQ(menuAt, QPoint(30, 40));

    item.setToolTip(QStringLiteral("Lumaret: Paused"));
    bus->refresh();
    EXPECT_EQ(host->item->toolTip, QStringLiteral("Lumaret: Paused"));

    host->vanish();
    EXPECT_FALSE(host->published());
    EXPECT_TRUE(item.isVisible()) << "the X tray has it back";
    host->appear();
    EXPECT_TRUE(host->published());
}

// A host that comes and goes is logged each time; one that does so in a loop
// writes a few lines, and once it stops the log says where things stand.
TEST_F(StatusItemBusTest, AHostComingAndGoingIsLoggedWithItsNewestStateLast) {
    const auto queue = std::make_shared<ManualQueue>();
    DispatchQueue::setMain(queue);
    ScopedLogCapture capture;
    {
        const std::string appeared =
            "a tray host appeared on the session bus: showing the tray icon there";
        const std::string wentAway = "the tray host of the session bus went away";
        auto bus = make();
        host->appear();
        host->vanish();
        host->appear();
        EXPECT_EQ(capture.messages(), (std::vector<std::string>{appeared, wentAway, appeared}));

        for (int loop = 0; loop < 200; ++loop) {
            host->vanish();
            host->appear();
            queue->advance(0.01);
        }
        host->vanish();
        EXPECT_EQ(capture.messages().size(), 4u);
        queue->advance(10);
        const auto messages = capture.messages();
        ASSERT_EQ(messages.size(), 6u);
        EXPECT_EQ(messages[4], appeared + " (199 more since the last line like it)");
        EXPECT_EQ(messages[5], wentAway + " (199 more since the last line like it)");
    }
    DispatchQueue::setMain(nullptr);
}

TEST_F(StatusItemBusTest, WithoutAnXTrayTheIconStaysHiddenWhenTheWatcherGoes) {
    auto bus = make(false);
    host->appear();
    EXPECT_TRUE(host->published());
    host->vanish();
    EXPECT_FALSE(item.isVisible());
}

TEST_F(StatusItemBusTest, AWatcherWithoutAHostAtLaunchGetsTheIconAtOnce) {
    host->present = true;
    host->hostShown = false;
    auto bus = make();
    EXPECT_TRUE(host->published());
}

TEST_F(StatusItemBusTest, AHostThereAtLaunchIsLeftToQt) {
    host->present = true;
    auto bus = make(true, true);
    host->vanish();
    host->appear();
    EXPECT_EQ(host->publications, 0);
    EXPECT_TRUE(item.isVisible());
}

} // namespace
} // namespace lumaret
