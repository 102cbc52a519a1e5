#include "Platform/Process/BundledProgram.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Answers each request from a table of whole HTTP answers by path, on this
// machine; an unknown path gets 404.
class AnswerServer {
public:
    AnswerServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                const QByteArray path = request.split(' ').value(1);
                socket->write(answers_.value(
                    path,
                    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
                socket->disconnectFromHost();
            });
        });
        server_.listen(QHostAddress::LocalHost);
    }
    void answer(const QByteArray& path, const QByteArray& whole) { answers_[path] = whole; }
    void body(const QByteArray& path, const QByteArray& body) {
        answer(path, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

private:
    QTcpServer server_;
    QMap<QByteArray, QByteArray> answers_;
};

class FetchTool : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "fetch_tool";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }

    // Runs the tool while this process's event loop keeps the server answering.
    static Outcome run(const QStringList& arguments) {
        QProcess tool;
        tool.start(QStringLiteral(LUMARET_FETCH_TOOL_UNDER_TEST), arguments);
        EXPECT_TRUE(tool.waitForStarted(10000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 30000));
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                tool.readAllStandardOutput(), tool.readAllStandardError()};
    }

    AnswerServer server;
};

TEST_F(FetchTool, OnlyOneHttpsAddressIsTaken) {
    struct Case {
        QStringList arguments;
        int status;
        QByteArray err;
    };
    const Case cases[] = {
        {{}, 2, "usage: lumaret-fetch URL\n"},
        {{QString()}, 2, "usage: lumaret-fetch URL\n"},
        {{QStringLiteral("https://a.example.org/"), QStringLiteral("https://b.example.org/")},
         2,
         "usage: lumaret-fetch URL\n"},
        {{QStringLiteral("http://updates.example.org/feed.json")},
         5,
         "not an https address: http://updates.example.org/feed.json\n"},
        {{QStringLiteral("file:///etc/passwd")}, 5, "not an https address: file:///etc/passwd\n"},
        {{QStringLiteral("--help")}, 5, "not an https address: --help\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_TRUE(outcome.out.isEmpty());
    }
}

TEST_F(FetchTool, TheBodyGoesToStandardOutput) {
    const QByteArray feed = R"({"version":"1.1.0","url":"https://example.org/lumaret"})";
    server.body("/feed.json", feed);
    const Outcome outcome = run({server.url(QStringLiteral("/feed.json"))});
    EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, feed);

    const Outcome missing = run({server.url(QStringLiteral("/gone.json"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.endsWith('\n') && missing.err.count('\n') == 1) << missing.err.data();
}

TEST_F(FetchTool, AnAnswerLargerThan64KBIsRefusedWithOrWithoutItsLength) {
    const QByteArray large(64 * 1024 + 1, 'x');
    server.body("/announced", large);
    // Without a length: the body ends when the connection does.
    server.answer("/unannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + large);
    server.body("/limit", QByteArray(64 * 1024, 'x'));
    for (const char* path : {"/announced", "/unannounced"}) {
        const Outcome outcome = run({server.url(QString::fromLatin1(path))});
        EXPECT_EQ(outcome.status, 3) << path;
        EXPECT_TRUE(outcome.out.isEmpty()) << path;
        EXPECT_EQ(outcome.err, "the answer is larger than 65536 bytes\n") << path;
    }
    EXPECT_EQ(run({server.url(QStringLiteral("/limit"))}).out.size(), 64 * 1024);
}

TEST_F(FetchTool, ARedirectIsFollowedOnlyToAnAddressAsSafe) {
    const QByteArray feed = R"({"version":"1.0.0","url":"https://example.org/lumaret"})";
    server.body("/feed.json", feed);
    server.answer("/moved", "HTTP/1.1 302 Found\r\nLocation: /feed.json\r\nContent-Length: "
                            "0\r\nConnection: close\r\n\r\n");
    // Plain http to another machine: anyone on the way could answer for it.
    server.answer("/away", "HTTP/1.1 302 Found\r\nLocation: http://updates.example.org/feed.json"
                           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(run({server.url(QStringLiteral("/moved"))}).out, feed);
    const Outcome away = run({server.url(QStringLiteral("/away"))});
    EXPECT_EQ(away.status, 5);
    EXPECT_TRUE(away.out.isEmpty());
    EXPECT_EQ(away.err, "refused a redirect to http://updates.example.org/feed.json\n");
}

// The application runs the tool it was built with (installed: the one beside it).
TEST(FetchToolPlace, TheApplicationFindsTheBuiltTool) {
    EXPECT_EQ(lumaret::bundledProgramPath("lumaret-fetch"), LUMARET_FETCH_TOOL_UNDER_TEST);
}

} // namespace
