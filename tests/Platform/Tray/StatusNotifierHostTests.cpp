/*
 * Tests DBusStatusNotifierHost against a private dbus-daemon, using fake tray watchers that each
 * run their own connection and thread. The host publishes an item and asks whether a tray host is
 * registered. FakeWatcher plays a tray host that takes registrations, reads item properties and
 * calls item methods, while SilentWatcher owns the watcher name and holds every message without
 * replying. The fixture builds the host on its own "tray-host" connection and tears down in order:
 * host, its connection, the watchers, then the bus. Each wait pumps the test thread's event loop
 * through waitForBus, because the item answers on that thread.
 */
#include "Platform/Log/CapturingLogSink.h"
#include "Platform/Tray/DBusStatusNotifierHost.h"
#include "Platform/Tray/StatusNotifierItemObject.h"
#include "tests/Support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QImage>
#include <QMutex>
#include <QPixmap>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lumaret {
namespace {

using testing::PrivateSessionBus;
using testing::waitForBus;

// The watcher as a tray host runs it, on a connection and a thread of its own
// (the host asks it with a blocking call, as Qt does).
// A watcher that `refuses` answers each registration with an error.
class FakeWatcher final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
public:
    // Starting the thread and moving the object onto it makes incoming calls such as
    // RegisterStatusNotifierItem run on thread_, so they get answered even while the test thread
    // is held in the host's blocking call.
    explicit FakeWatcher(bool hostRegistered, bool refuses = false)
        : hostRegistered_(hostRegistered), refuses_(refuses) {
        thread_.start();
        moveToThread(&thread_);
    }
    // The thread must be stopped and joined before thread_ is destroyed, since destroying a
    // running QThread ends the program.
    ~FakeWatcher() override {
        thread_.quit();
        thread_.wait();
    }

    bool serve(const QString& address) {
        // connectToBus hands back an existing connection of the same name, so stop() must have
        // closed "fake-watcher" before the next watcher serves; the restart tests do that.
        connection_ = QDBusConnection::connectToBus(address, QStringLiteral("fake-watcher"));
        // Each step runs only if the one before succeeded; the service name comes last, so the
        // host sees the watcher only once its object is exported.
        return connection_.isConnected() &&
               connection_.registerObject("/StatusNotifierWatcher", this,
                                          QDBusConnection::ExportAllSlots |
                                              QDBusConnection::ExportAllProperties) &&
               connection_.registerService("org.kde.StatusNotifierWatcher");
    }
    // The name goes first, since that is how the host can tell the watcher is gone; the connection
    // is then closed so that the next FakeWatcher's connectToBus opens a new one.
    void stop() {
        connection_.unregisterService("org.kde.StatusNotifierWatcher");
        connection_.unregisterObject("/StatusNotifierWatcher");
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-watcher"));
    }
    bool hostRegistered() const { return hostRegistered_; }

    // A property of the item `service`, read as a host reads it; the item
    // answers from the test's thread.
    QVariant itemProperty(const QString& service, const char* name) {
        // An async call plus waitForBus rather than a blocking call, because the item lives on the
        // test's thread and can answer only while that thread's event loop runs.
        const QDBusMessage reply = callAndWait(
            QDBusMessage::createMethodCall(service, "/StatusNotifierItem",
                                           "org.freedesktop.DBus.Properties", "Get")
            << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromLatin1(name));
        // An empty reply gives an invalid QVariant; otherwise the value is unwrapped from the
        // QDBusVariant that Properties.Get answers with.
        return reply.arguments().isEmpty()
                   ? QVariant()
                   : reply.arguments().constFirst().value<QDBusVariant>().variant();
    }
    // The 5 and 6 are the x and y the item passes to its click callbacks, which the test then
    // finds as QPoint(5, 6).
    void callItem(const QString& service, const char* method) {
        callAndWait(QDBusMessage::createMethodCall(service, "/StatusNotifierItem",
                                                   "org.kde.StatusNotifierItem", method)
                    << 5 << 6);
    }
    QDBusMessage call(const QDBusMessage& message) { return callAndWait(message); }
    // Locked because RegisterStatusNotifierItem appends on thread_ while the test reads here.
    QStringList registered() const {
        const QMutexLocker lock(&mutex_);
        return registered_;
    }

public slots:
    // The service is recorded even when refusing, so a test can count the attempt. With refuses_,
    // sendErrorReply replaces the normal reply, and its text carries a line break and an escape
    // byte that the refusal test expects the host's log to rewrite.
    void RegisterStatusNotifierItem(const QString& service) {
        const QMutexLocker lock(&mutex_);
        registered_.append(service);
        if (refuses_)
            sendErrorReply(QDBusError::AccessDenied,
                           QStringLiteral("no room\n\x1b[31mthe tray icon is registered"));
    }

private:
    // Returns the reply once the call has finished, or whatever the pending call holds when
    // waitForBus gives up after five seconds.
    QDBusMessage callAndWait(const QDBusMessage& message) {
        QDBusPendingCall call = connection_.asyncCall(message);
        waitForBus([&] { return call.isFinished(); });
        return call.reply();
    }

    bool hostRegistered_;
    bool refuses_;
    // An unconnected default connection until serve() replaces it.
    QDBusConnection connection_{QString()};
    QThread thread_;
    mutable QMutex mutex_;
    QStringList registered_;
};

// A watcher that owns the name and holds every question without a reply until
// the test lets it answer (a hung tray host).
class SilentWatcher final : public QDBusVirtualObject {
public:
    // held_ is locked because handleMessage and the test's calls to held() and answer() may run on
    // different threads.
    SilentWatcher() {
        thread_.start();
        moveToThread(&thread_);
    }
    ~SilentWatcher() override {
        // Closes the connection before stopping the thread, then joins the thread before thread_
        // is destroyed.
        QDBusConnection::disconnectFromBus(QStringLiteral("silent-watcher"));
        thread_.quit();
        thread_.wait();
    }

    bool serve(const QString& address) {
        connection_ = QDBusConnection::connectToBus(address, QStringLiteral("silent-watcher"));
        return connection_.isConnected() &&
               connection_.registerVirtualObject("/StatusNotifierWatcher", this) &&
               connection_.registerService("org.kde.StatusNotifierWatcher");
    }
    // Gives the name up, the connection stays: it never says a word.
    void stop() { connection_.unregisterService("org.kde.StatusNotifierWatcher"); }
    int held() const {
        const QMutexLocker lock(&mutex_);
        return static_cast<int>(held_.size());
    }
    // std::exchange empties held_ in the same locked step, so each held message gets exactly one
    // reply. Every message gets the same answer, a QDBusVariant holding the bool, which is the
    // shape of a Properties.Get reply.
    void answer(bool hostRegistered) {
        const QMutexLocker lock(&mutex_);
        for (const QDBusMessage& question : std::exchange(held_, {}))
            connection_.send(
                question.createReply(QVariant::fromValue(QDBusVariant(hostRegistered))));
    }

    QString introspect(const QString&) const override { return {}; }
    // Returning true claims the message, so no error reply goes back; keeping a copy leaves the
    // caller waiting until answer() replies.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        const QMutexLocker lock(&mutex_);
        held_.push_back(message);
        return true;
    }

private:
    QDBusConnection connection_{QString()};
    QThread thread_;
    mutable QMutex mutex_;
    std::vector<QDBusMessage> held_;
};

class StatusNotifierHostTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp and skips the test when dbus-daemon is absent. The host gets a
    // named connection of its own so that TearDown can close it by name.
    void SetUp() override {
        if (!PrivateSessionBus::installed())
            GTEST_SKIP() << "dbus-daemon is not installed";
        bus = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus->isRunning());
        host = std::make_unique<DBusStatusNotifierHost>(
            QDBusConnection::connectToBus(bus->address(), QStringLiteral("tray-host")));
    }
    // The host goes first, while its connection is still open, then the connection. Watchers give
    // up their names before clear() joins their threads, and the bus daemon stops last.
    void TearDown() override {
        host.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("tray-host"));
        for (auto& watcher : watchers)
            watcher->stop();
        watchers.clear();
        bus.reset();
    }
    // The host's answer, once it came.
    std::optional<bool> askHost() {
        std::optional<bool> answer;
        host->askHostRegistered([&answer](bool registered) { answer = registered; });
        waitForBus([&] { return answer.has_value(); });
        return answer;
    }
    // Watchers sit behind unique_ptr, so the returned reference stays valid when later push_backs
    // grow the vector; EXPECT is used because ASSERT cannot be used in a function returning a
    // reference.
    FakeWatcher& startWatcher(bool hostRegistered = true, bool refuses = false) {
        watchers.push_back(std::make_unique<FakeWatcher>(hostRegistered, refuses));
        EXPECT_TRUE(watchers.back()->serve(bus->address()));
        return *watchers.back();
    }

    // The tests read these values back: "Lumaret" as Title, "lumaret-symbolic" as IconName, a red
    // 16 x 16 picture as IconPixmap and "Lumaret: On" as the tooltip text; the two callbacks store
    // the points of Activate and ContextMenu calls.
    StatusNotifierContent content() {
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        return {"lumaret",
                "Lumaret",
                "lumaret-symbolic",
                QIcon(picture),
                "Lumaret: On",
                [this](QPoint at) { activatedAt = at; },
                [this](QPoint at) {
                    menuAt = at;
                }};
    }

    std::unique_ptr<PrivateSessionBus> bus;
    std::unique_ptr<DBusStatusNotifierHost> host;
    std::vector<std::unique_ptr<FakeWatcher>> watchers;
    QPoint activatedAt;
    QPoint menuAt;
};

TEST_F(StatusNotifierHostTest, AWatcherThatAppearsOrRestartsLaterGetsThePublishedItem) {
    int changes = 0;
    // Held in a local so the subscription lasts the whole test; changes counts the host's
    // watcher-change notifications.
    const Subscription watch = host->onWatcherChange([&] { ++changes; });
    EXPECT_FALSE(host->watcherPresent());
    // With no watcher the host still answers, and the answer is false.
    EXPECT_EQ(askHost(), false);
    host->publish(content());
    ASSERT_TRUE(host->published());

    FakeWatcher& first = startWatcher();
    ASSERT_TRUE(waitForBus([&] { return first.registered().size() == 1; }));
    EXPECT_EQ(first.registered().front(), host->itemService());
    EXPECT_TRUE(host->watcherPresent());
    EXPECT_EQ(askHost(), true);
    EXPECT_GE(changes, 1);

    // The host restarts: the new watcher gets the item too.
    first.stop();
    // Waiting until the host sees the name go makes the second registration its reaction to a new
    // watcher.
    ASSERT_TRUE(waitForBus([&] { return !host->watcherPresent(); }));
    FakeWatcher& second = startWatcher();
    ASSERT_TRUE(waitForBus([&] { return second.registered().size() == 1; }));
}

// A host comes, goes, and one that refuses the item comes: the log says so,
// after the earlier host's success, with the peer's words on one line.
TEST_F(StatusNotifierHostTest, ARefusalIsLoggedAfterAnEarlierRegistration) {
    ScopedLogCapture capture;
    host->publish(content());
    FakeWatcher& first = startWatcher();
    // The first record is the success line, logged before any refusal.
    ASSERT_TRUE(waitForBus([&] { return capture.messages().size() == 1; }));
    first.stop();
    ASSERT_TRUE(waitForBus([&] { return !host->watcherPresent(); }));
    FakeWatcher& refusing = startWatcher(true, true);
    ASSERT_TRUE(waitForBus([&] { return capture.messages().size() == 2; }));
    EXPECT_EQ(refusing.registered().size(), 1);
    const auto records = capture.sink().records();
    EXPECT_EQ(records[0].message,
              "the tray icon is registered with the tray host of the session bus");
    EXPECT_EQ(records[1].level, LogLevel::error);
    // The peer's line break became a space and its escape byte was replaced, so the record stays
    // on one line.
    EXPECT_EQ(records[1].message, "the tray host did not take the tray icon: no room "
                                  "\xEF\xBF\xBD[31mthe tray icon is registered");
}

TEST_F(StatusNotifierHostTest, HostsReadTheNameThePicturesAndTheTipAndTheClicksComeBack) {
    FakeWatcher& watcher = startWatcher(false);
    EXPECT_EQ(askHost(), false) << "a watcher without a host";
    host->publish(content());
    ASSERT_TRUE(waitForBus([&] { return watcher.registered().size() == 1; }));
    const QString item = host->itemService();

    EXPECT_EQ(watcher.itemProperty(item, "IconName").toString(), "lumaret-symbolic");
    EXPECT_EQ(watcher.itemProperty(item, "Title").toString(), "Lumaret");
    EXPECT_EQ(watcher.itemProperty(item, "Status").toString(), "Active");
    // The pictures, in network byte order ARGB: the red square's first pixel.
    const QDBusArgument pictures = watcher.itemProperty(item, "IconPixmap").value<QDBusArgument>();
    StatusNotifierPixmaps decoded;
    pictures >> decoded;
    ASSERT_FALSE(decoded.isEmpty());
    EXPECT_EQ(decoded.front().width, 16);
    EXPECT_EQ(decoded.front().pixels.left(4), QByteArray("\xff\xff\x00\x00", 4));
    StatusNotifierToolTip tip;
    watcher.itemProperty(item, "ToolTip").value<QDBusArgument>() >> tip;
    EXPECT_EQ(tip.text, "Lumaret: On");

    watcher.callItem(item, "Activate");
    EXPECT_TRUE(waitForBus([&] { return activatedAt == QPoint(5, 6); }));
    watcher.callItem(item, "ContextMenu");
    EXPECT_TRUE(waitForBus([&] { return menuAt == QPoint(5, 6); }));

    host->withdraw();
    EXPECT_FALSE(host->published());
    // Once the item is withdrawn, Get no longer yields a value for it.
    EXPECT_FALSE(watcher.itemProperty(item, "IconName").isValid());
}

// A tray host that hangs (or is still starting) owns the watcher's name but
// does not answer: asking it holds nobody, and it is no host until it answers.
TEST_F(StatusNotifierHostTest, ASilentWatcherHoldsNobodyAndIsNoHostUntilItAnswers) {
    SilentWatcher watcher;
    ASSERT_TRUE(watcher.serve(bus->address()));
    // Owning the name is enough for watcherPresent, before any message is answered.
    ASSERT_TRUE(waitForBus([&] { return host->watcherPresent(); }));
    std::optional<bool> answer;
    host->askHostRegistered([&answer](bool registered) { answer = registered; });
    // The question waits at the watcher while the test thread runs on, so askHostRegistered did
    // not block.
    ASSERT_TRUE(waitForBus([&] { return watcher.held() == 1; }));
    EXPECT_FALSE(answer.has_value()) << "the question is out, unanswered";
    watcher.answer(true);
    ASSERT_TRUE(waitForBus([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);

    // Silent again, then gone from the name without a word: there is no host.
    answer.reset();
    host->askHostRegistered([&answer](bool registered) { answer = registered; });
    ASSERT_TRUE(waitForBus([&] { return watcher.held() == 1; }));
    watcher.stop();
    ASSERT_TRUE(waitForBus([&] { return answer.has_value(); }));
    // The host answers false once the name's owner leaves, even though the held question never got
    // a reply.
    EXPECT_FALSE(*answer);
}

// The item is the interface and nothing more: a peer reads its properties
// and sets none, QObject's own name included.
TEST_F(StatusNotifierHostTest, PeersReadTheInterfacesPropertiesOnlyAndSetNone) {
    FakeWatcher& watcher = startWatcher();
    host->publish(content());
    ASSERT_TRUE(waitForBus([&] { return watcher.registered().size() == 1; }));
    const QString item = host->itemService();
    const auto properties = [&](const char* member) {
        return QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                              "org.freedesktop.DBus.Properties", member);
    };

    const QStringList interfaceProperties{"AttentionIconName",
                                          "AttentionIconPixmap",
                                          "AttentionMovieName",
                                          "Category",
                                          "IconName",
                                          "IconPixmap",
                                          "IconThemePath",
                                          "Id",
                                          "ItemIsMenu",
                                          "OverlayIconName",
                                          "OverlayIconPixmap",
                                          "Status",
                                          "Title",
                                          "ToolTip",
                                          "WindowId"};
    for (const char* interface : {"org.kde.StatusNotifierItem", ""}) {
        const QDBusMessage all = watcher.call(properties("GetAll") << QString(interface));
        ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << interface;
        // QVariantMap keys come back sorted, so this list must stay in alphabetical order; an
        // empty interface name gives the same set.
        EXPECT_EQ(qdbus_cast<QVariantMap>(all.arguments().constFirst()).keys(), interfaceProperties)
            << interface;
    }

    struct Write {
        const char* interface;
        const char* property;
    };
    for (const Write& write :
         {Write{"org.kde.StatusNotifierItem", "objectName"}, Write{"", "objectName"},
          Write{"org.kde.StatusNotifierItem", "Title"}, Write{"", "Status"}}) {
        const QDBusMessage set =
            watcher.call(properties("Set") << QString(write.interface) << QString(write.property)
                                           << QVariant::fromValue(QDBusVariant("hijacked")));
        // Writes to QObject's objectName and to the interface's own Title and Status are all
        // refused, with or without an interface name.
        EXPECT_EQ(set.type(), QDBusMessage::ErrorMessage) << write.interface << write.property;
    }
    const QDBusMessage name =
        watcher.call(properties("Get") << QStringLiteral("") << QStringLiteral("objectName"));
    EXPECT_EQ(name.type(), QDBusMessage::ErrorMessage) << "QObject's name is not readable either";
    EXPECT_EQ(watcher.itemProperty(item, "Title").toString(), "Lumaret");
}

} // namespace
} // namespace lumaret

#include "StatusNotifierHostTests.moc"
