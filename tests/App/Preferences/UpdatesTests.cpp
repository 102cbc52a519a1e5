#include "App/UpdateFeed.h"
#include "App/Updates.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace lumaret {
namespace {

TEST(UpdateFeed, ReadsVersionAndHttpsPageOnly) {
    EXPECT_EQ(UpdateFeed::parse(R"({"version":"1.2.0","url":"https://example.org/get"})"),
              (UpdateFeed::Release{"1.2.0", "https://example.org/get"}));
    for (const char* bad : {R"({"version":"1.2.0","url":"http://example.org/get"})",
                            R"({"version":"1.2.0","url":"file:///etc/passwd"})",
                            R"({"version":"1.x","url":"https://example.org/get"})",
                            R"({"version":2,"url":"https://example.org/get"})", "[]", "{", ""})
        EXPECT_FALSE(UpdateFeed::parse(bad).has_value()) << bad;
}

TEST(UpdateFeed, ComparesDottedVersionsNumerically) {
    EXPECT_EQ(UpdateFeed::compare("1.10.0", "1.9.9"), 1);
    EXPECT_EQ(UpdateFeed::compare("1.2", "1.2.0"), 0);
    EXPECT_EQ(UpdateFeed::compare("0.9", "1.0.0"), -1);
    EXPECT_FALSE(UpdateFeed::compare("1..2", "1.0").has_value());
    EXPECT_TRUE(UpdateFeed::isFetchable("https://updates.example.org/feed.json"));
    EXPECT_TRUE(UpdateFeed::isFetchable("http://127.0.0.1:8080/feed.json"));
    EXPECT_FALSE(UpdateFeed::isFetchable("http://updates.example.org/feed.json"));
}

// Serves one canned HTTP answer to every request, on this machine.
class FeedServer {
public:
    explicit FeedServer(QByteArray body) : body_(std::move(body)) {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->readAll();
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                socket->disconnectFromHost();
            });
        });
        server_.listen(QHostAddress::LocalHost);
    }
    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/feed.json").arg(server_.serverPort());
    }

private:
    QByteArray body_;
    QTcpServer server_;
};

std::optional<Updates::Outcome> check(Updates& updates) {
    std::optional<Updates::Outcome> outcome;
    updates.setPresenter([&](const Updates::Outcome& o) { outcome = o; });
    updates.checkForUpdates();
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
    return outcome;
}

class UpdatesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "updates";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QGuiApplication(argc, argv);
    }
};

TEST_F(UpdatesTest, WithoutAFeedItSaysWhereUpdatesComeFrom) {
    Updates updates(QString(), QStringLiteral("1.0.0"));
    EXPECT_TRUE(updates.started());
    const auto outcome = check(updates);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Updates::Outcome::Kind::noFeed);
    EXPECT_EQ(
        Updates::message(*outcome),
        QStringLiteral("Lumaret 1.0.0 is installed. Updates come from your package manager."));
}

TEST_F(UpdatesTest, ANewerVersionOnTheFeedIsOffered) {
    FeedServer server(R"({"version":"1.1.0","url":"https://example.org/lumaret"})");
    Updates updates(server.url(), QStringLiteral("1.0.0"));
    const auto outcome = check(updates);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Updates::Outcome::Kind::available);
    EXPECT_EQ(outcome->latest, QStringLiteral("1.1.0"));
    EXPECT_EQ(outcome->url, QStringLiteral("https://example.org/lumaret"));
}

TEST_F(UpdatesTest, TheSameVersionIsUpToDateAndAnUnreadableFeedFails) {
    FeedServer same(R"({"version":"1.0","url":"https://example.org/lumaret"})");
    Updates current(same.url(), QStringLiteral("1.0.0"));
    EXPECT_EQ(check(current)->kind, Updates::Outcome::Kind::upToDate);

    FeedServer broken("<html>not a feed</html>");
    Updates failing(broken.url(), QStringLiteral("1.0.0"));
    EXPECT_EQ(check(failing)->kind, Updates::Outcome::Kind::failed);
}

} // namespace
} // namespace lumaret
