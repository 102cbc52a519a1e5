#include "FakeNotificationServer.h"

#include "Platform/Notifications/DBusDesktopNotifier.h"
#include "tests/Support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lumaret {
namespace {

using testing::FakeNotificationServer;
using testing::PrivateSessionBus;

class DBusDesktopNotifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateSessionBus::installed())
            GTEST_SKIP() << "dbus-daemon is not installed";
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->isRunning());
        ASSERT_TRUE(server.serve(bus->address()));
        client = QDBusConnection::connectToBus(bus->address(), QStringLiteral("notifier"));
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("notifier")); }

    static bool spinUntil(const std::function<bool()>& done) {
        QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    std::unique_ptr<PrivateSessionBus> bus;
    FakeNotificationServer server;
    QDBusConnection client{QString()};
};

TEST_F(DBusDesktopNotifierTest, EachNotificationReplacesTheLastAndCarriesItsLevel) {
    DBusDesktopNotifier notifier(client);
    notifier.notify(
        {"Volume can't be changed", "", "dialog-information-symbolic", std::nullopt, 1200});
    ASSERT_TRUE(spinUntil([&] { return notifier.lastID() != 0; }));
    notifier.notify({"Display", "43 %", "display-brightness-symbolic", 43, 3000});
    ASSERT_TRUE(spinUntil([&] { return server.calls.size() == 2; }));

    const auto& notice = server.calls[0];
    EXPECT_EQ(notice.application, "Lumaret");
    EXPECT_EQ(notice.replaces, 0u);
    EXPECT_EQ(notice.summary, "Volume can't be changed");
    EXPECT_EQ(notice.timeout, 1200);
    // A banner the desktop shows (normal urgency) and keeps out of its history.
    EXPECT_TRUE(notice.hints.value("transient").toBool());
    EXPECT_EQ(notice.hints.value("urgency").toInt(), 1);
    EXPECT_FALSE(notice.hints.contains("value"));

    const auto& level = server.calls[1];
    EXPECT_EQ(level.replaces, 41u);
    EXPECT_EQ(level.body, "43 %");
    EXPECT_EQ(level.icon, "display-brightness-symbolic");
    EXPECT_EQ(level.hints.value("value").toInt(), 43);

    notifier.close();
    ASSERT_TRUE(spinUntil([&] { return !server.closed.empty(); }));
    EXPECT_EQ(server.closed.front(), 41u);
}

TEST_F(DBusDesktopNotifierTest, ASlideUpdatesOneBannerEvenBeforeTheFirstIdIsBack) {
    DBusDesktopNotifier notifier(client);
    // Levels of one slide, faster than the server answers.
    for (int level : {10, 20, 30, 40})
        notifier.notify({"Display", "", "display-brightness-symbolic", level, 1200});
    ASSERT_TRUE(spinUntil([&] { return server.calls.size() == 2; }));
    QCoreApplication::processEvents();
    // The first goes out at once; the newest replaces it once its id is back,
    // and the levels in between are never shown.
    ASSERT_EQ(server.calls.size(), 2u);
    EXPECT_EQ(server.calls[0].replaces, 0u);
    EXPECT_EQ(server.calls[0].hints.value("value").toInt(), 10);
    EXPECT_EQ(server.calls[1].replaces, 41u);
    EXPECT_EQ(server.calls[1].hints.value("value").toInt(), 40);

    // Closed while a call may still wait (sent or held back): the banner goes
    // once the answer is in, and nothing shows it again.
    notifier.notify({"Display", "", "", 50, 1200});
    notifier.close();
    ASSERT_TRUE(spinUntil([&] { return !server.closed.empty(); }));
    QCoreApplication::processEvents();
    EXPECT_LE(server.calls.size(), 3u);
    EXPECT_EQ(server.closed, std::vector<uint>{41u});
    EXPECT_EQ(notifier.lastID(), 0u);
}

TEST_F(DBusDesktopNotifierTest, WithoutAServerNothingBlocksOrBreaks) {
    DBusDesktopNotifier disconnected(QDBusConnection(QStringLiteral("no such connection")));
    disconnected.notify({"Display", "", "", 150, 1000});
    disconnected.close();
    EXPECT_EQ(disconnected.lastID(), 0u);

    // A bus where no server owns the name: the call fails on the loop.
    server.stop();
    DBusDesktopNotifier unanswered(client);
    unanswered.notify({"Display", "", "", 20, 1000});
    // The bus answers in order: once this call is back, so is the failed one.
    EXPECT_FALSE(client.interface()->isServiceRegistered(DBusDesktopNotifier::service).value());
    QCoreApplication::processEvents();
    EXPECT_EQ(unanswered.lastID(), 0u);
    EXPECT_TRUE(server.calls.empty());
}

} // namespace
} // namespace lumaret
