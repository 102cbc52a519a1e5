/*
 * Drives the panel controller through the StatusNotifierItem host on a private D-Bus session bus,
 * so tray clicks arrive as real bus messages from a separate peer connection. Placement and clock
 * are stubbed and pages are bare widgets, so the test measures only how a burst of Activate calls
 * becomes panel toggles.
 */
#include "App/UI/Panel/PanelController.h"
#include "PanelFixture.h"
#include "Platform/Tray/DBusStatusNotifierHost.h"
#include "Platform/Tray/StatusNotifierItemObject.h"
#include "tests/Support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>

#include <gtest/gtest.h>

namespace lumaret::test {
namespace {

using testing::PrivateSessionBus;
using testing::waitForBus;
using TrayBurstTest = PanelFixture;

// A peer of the session bus floods the tray item with clicks: the panel opens
// once, and the peer's read after the flood is answered, so the loop served
// the flood. The clock stands still: every click falls in the same frame.
TEST_F(TrayBurstTest, ABurstOfClicksOverTheBusOpensThePanelOnceAndTheBusIsServed) {
    // Without a dbus-daemon there is no bus to start, so the test is skipped rather than failed.
    if (!PrivateSessionBus::installed())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    PanelController controller;
    controller.preferences = &prefs;
    controller.clock = [this] {
        return now();
    };
    controller.trayGeometry = [] {
        return QRectF(1000, 4, 20, 20);
    };
    controller.screenFor = [](std::optional<QRectF>, QPoint) {
        return PanelPlacement::Screen{QRectF(0, 0, 1440, 900), QRectF(0, 28, 1440, 872)};
    };
    controller.pageMaker = [](PanelPage, Preferences&, PanelNav&) {
        return new QWidget;
    };
    int openings = 0;
    {
        DBusStatusNotifierHost host(
            QDBusConnection::connectToBus(bus.address(), QStringLiteral("burst-host")));
        StatusNotifierContent content;
        content.id = QStringLiteral("lumaret");
        // Each Activate toggles the panel; the completion callback counts how many times it
        // actually opened.
        content.activate = [&](QPoint) {
            controller.toggle([&openings] { ++openings; });
        };
        host.publish(content);
        ASSERT_TRUE(host.published());

        QDBusConnection peer =
            QDBusConnection::connectToBus(bus.address(), QStringLiteral("burst-peer"));
        const QString path = QString::fromLatin1(StatusNotifierItemObject::path);
        // Two thousand one-way sends with no reply awaited, so they pile up on the host's
        // connection within one turn.
        for (int i = 0; i < 2000; ++i)
            peer.send(QDBusMessage::createMethodCall(host.itemService(), path,
                                                     "org.kde.StatusNotifierItem", "Activate")
                      << 0 << 0);
        // Messages from one connection arrive in order, so this property read is answered only
        // after every queued Activate has been handled.
        QDBusPendingCall read =
            peer.asyncCall(QDBusMessage::createMethodCall(host.itemService(), path,
                                                          "org.freedesktop.DBus.Properties", "Get")
                           << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("Id"));
        ASSERT_TRUE(waitForBus([&] { return read.isFinished(); }));
        EXPECT_FALSE(read.isError());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("burst-peer"));
    QDBusConnection::disconnectFromBus(QStringLiteral("burst-host"));
    // With an even number of clicks, one opening and a visible panel mean the burst did not flip
    // it open and shut.
    EXPECT_EQ(openings, 1);
    EXPECT_TRUE(controller.isVisible());
}

} // namespace
} // namespace lumaret::test
