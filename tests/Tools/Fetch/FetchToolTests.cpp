/*
 * Runs the built fetch tool as a child process against a local HTTP server that this process
 * answers from a table. Each test checks the tool's exit status, standard output and standard
 * error; one test calls UnpackedBody::unpack directly instead. AnswerServer keeps whole canned
 * answers and endless streams keyed by request path, and writes them from this process's event
 * loop, so FetchTool::run must keep that loop turning while it waits for the child. The expected
 * statuses are 0 for a body, 1 for a server's refusal or odd status, 2 for usage, 3 for size, 4
 * for the deadline and 5 for a refused address.
 */
#include "Platform/Process/BundledProgram.h"
#include "tools/lumaret-fetch/UnpackedBody.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

namespace {

// `data` as one gzip member.
QByteArray gzip(const QByteArray& data) {
    z_stream stream;
    // Zeroing sets zalloc, zfree and opaque to null, which zlib takes as its default allocator;
    // windowBits of MAX_WBITS + 16 below makes it write a gzip header and trailer instead of a
    // zlib wrapper.
    std::memset(&stream, 0, sizeof stream);
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 9,
                           Z_DEFAULT_STRATEGY),
              Z_OK);
    // deflateBound gives the most output this input can need, so the single deflate call with
    // Z_FINISH can end in one pass with Z_STREAM_END; the buffer is then trimmed to total_out.
    QByteArray packed(static_cast<qsizetype>(deflateBound(&stream, data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return packed;
}

// status is the tool's exit code, or -1 when it did not exit normally, as after run kills it; out
// and err hold everything it wrote to standard output and standard error.
struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Answers each request from a table of whole HTTP answers by path, on this
// machine; an unknown path gets 404. An endless answer repeats its piece after
// its head for as long as the client reads, up to `endlessLimit` bytes.
class AnswerServer {
public:
    // Cap on bytes written across all endless answers together, since streamed_ is one counter for
    // the whole server; tests check the tool stopped well under a quarter of it.
    static constexpr qint64 endlessLimit = 64 * 1024 * 1024;

    AnswerServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            // readyRead can fire more than once as a request arrives in pieces; the "answered"
            // property makes only the first read produce an answer, and later reads are drained
            // and dropped.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                const QByteArray request = socket->readAll();
                if (socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                // The path is the second space-separated word of the request line, e.g. "GET
                // /feed.json HTTP/1.1" gives "/feed.json"; a line with no space gives an empty
                // path and so the 404 below.
                const QByteArray path = request.split(' ').value(1);
                if (endless_.contains(path)) {
                    stream(socket, path);
                    return;
                }
                // disconnectFromHost closes only after the queued bytes are written, so an answer
                // without Content-Length ends when the connection does.
                socket->write(answers_.value(
                    path,
                    "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
                socket->disconnectFromHost();
            });
        });
        // Listens on a free port of the loopback address; url() reads that port back.
        server_.listen(QHostAddress::LocalHost);
    }
    void answer(const QByteArray& path, const QByteArray& whole) { answers_[path] = whole; }
    // An empty piece means only the head is sent and the connection then stays open with nothing
    // more.
    void endless(const QByteArray& path, const QByteArray& head, const QByteArray& piece) {
        endless_[path] = {head, piece};
    }
    // Bytes of endless answers written so far.
    qint64 streamed() const { return streamed_; }
    // A 200 answer with a JSON content type, an exact Content-Length and Connection: close around
    // body.
    void body(const QByteArray& path, const QByteArray& body) {
        answer(path, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                         QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

private:
    // Writes head at once, then keeps refilling from a block of repeated piece each time the
    // socket reports bytes written.
    void stream(QTcpSocket* socket, const QByteArray& path) {
        const auto [head, piece] = endless_.value(path);
        socket->write(head);
        if (piece.isEmpty())
            return; // the head, and then silence
        QByteArray block;
        // Grows by whole pieces to at least 64 KB, e.g. a 4096-byte piece repeats 16 times, and
        // the 6-byte "1\r\nx\r\n" repeats until the block reaches 65538 bytes.
        while (block.size() < 64 * 1024)
            block += piece;
        const auto more = [this, socket, block] {
            // As fast as the client takes it, with a few megabytes ready.
            if (socket->bytesToWrite() > 4 * 1024 * 1024)
                return;
            // Once the shared total reaches endlessLimit the connection closes, so a client that
            // never stops reading still ends.
            if (streamed_ >= endlessLimit) {
                socket->disconnectFromHost();
                return;
            }
            // Counts bytes queued, not bytes the client has read, so streamed_ can run ahead of
            // the tool by about 4 MB plus a block.
            streamed_ += socket->write(block);
        };
        // bytesWritten drives the loop: each flush queues the next block, and the direct call
        // below primes it; with the socket as context the connection goes away with it.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    QTcpServer server_;
    QMap<QByteArray, QByteArray> answers_;
    // Path to the head and the repeating piece of an endless answer.
    QMap<QByteArray, std::pair<QByteArray, QByteArray>> endless_;
    qint64 streamed_ = 0;
};

class FetchTool : public ::testing::Test {
protected:
    // QTcpServer and QProcess need a QCoreApplication; the statics keep argc and argv alive for
    // its whole life, as it requires, and an existing instance is reused by later suites.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "fetch_tool";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }

    // Runs the tool while this process's event loop keeps the server answering;
    // `deadlineMs` shortens the tool's own deadline.
    static Outcome run(const QStringList& arguments, int deadlineMs = 0) {
        // A deadline above zero reaches the tool through LUMARET_FETCH_DEADLINE_MS in a copy of
        // this process's environment; zero leaves the environment as inherited.
        QProcess tool;
        if (deadlineMs > 0) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("LUMARET_FETCH_DEADLINE_MS"),
                               QString::number(deadlineMs));
            tool.setProcessEnvironment(environment);
        }
        tool.start(QStringLiteral(LUMARET_FETCH_TOOL_UNDER_TEST), arguments);
        EXPECT_TRUE(tool.waitForStarted(10000));
        // A bound, not a measure: the tool's own 15 s would not end in time.
        EXPECT_TRUE(QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; },
                                    deadlineMs > 0 ? 10000 : 30000));
        // A tool still running past the bound is killed so the next case starts alone; a killed
        // tool is a crash exit, so status becomes -1.
        if (tool.state() != QProcess::NotRunning) {
            tool.kill();
            tool.waitForFinished();
        }
        return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                tool.readAllStandardOutput(), tool.readAllStandardError()};
    }

    // A fresh server per test, so one test's answers never reach another; every run within a test
    // shares it.
    AnswerServer server;
};

TEST_F(FetchTool, OnlyOneHttpsAddressIsTaken) {
    struct Case {
        QStringList arguments;
        int status;
        QByteArray err;
    };
    // Status 2 comes for a missing, empty or second argument; any single argument that is not
    // https gives 5 and is echoed in err, and the last case shows that echo is rewritten by the
    // tool rather than passed through byte for byte.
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
        {{QStringLiteral("--nonsense")}, 5, "not an https address: --nonsense\n"},
        {{QString::fromUtf8("https://example.org/\x1b[2J\xe2\x80\xae")},
         5,
         "not an https address: https://example.org/\xef\xbf\xbd[2J\xef\xbf\xbd\n"},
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

    // The table's default 404: status 1 and a single line on standard error, whatever its words.
    const Outcome missing = run({server.url(QStringLiteral("/gone.json"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.endsWith('\n') && missing.err.count('\n') == 1) << missing.err.data();
}

TEST_F(FetchTool, AnAnswerLargerThan64KBIsRefusedWithOrWithoutItsLength) {
    // One byte past 64 KB; /limit is exactly 64 KB and must still come through, so the limit
    // itself is allowed.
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

TEST(UnpackedBody, UnpacksUpToTheLimitAndStopsReadingThere) {
    using Outcome = UnpackedBody::Outcome;
    constexpr qsizetype limit = 64 * 1024;
    const QByteArray feed = R"({"version":"1.1.0","url":"https://example.org/lumaret"})";
    const QByteArray atLimit(limit, 'x');
    // 16 MB of zeros in 16 KB: one byte read unpacks to a kilobyte.
    const QByteArray bomb = gzip(QByteArray(16 * 1024 * 1024, '\0'));
    // qCompress puts a 4-byte length before its zlib stream; mid(4) drops it to leave the stream a
    // deflate Content-Encoding carries.
    const QByteArray deflated = qCompress(feed).mid(4); // a zlib stream
    // Encoding names are taken after trimming spaces and regardless of case, with x-gzip counted
    // as gzip; concatenated gzip members all unpack, a cut or non-gzip body is damaged, and an
    // encoding other than these is unknownEncoding.
    const struct {
        const char* name;
        QByteArray encoding;
        QByteArray body;
        Outcome outcome;
        QByteArray unpacked;
    } cases[] = {
        {"plain", "", feed, Outcome::unpacked, feed},
        {"identity at the limit", "identity", atLimit, Outcome::unpacked, atLimit},
        {"identity past the limit", "identity", atLimit + 'x', Outcome::tooLarge, {}},
        {"gzip", "gzip", gzip(feed), Outcome::unpacked, feed},
        {"gzip, its old name and spaces", " X-GZip ", gzip(atLimit), Outcome::unpacked, atLimit},
        {"gzip a byte past the limit", "gzip", gzip(atLimit + 'x'), Outcome::tooLarge, {}},
        {"two gzip members", "gzip", gzip("ab") + gzip("cd"), Outcome::unpacked, "abcd"},
        {"deflate", "deflate", deflated, Outcome::unpacked, feed},
        {"a bomb", "gzip", bomb, Outcome::tooLarge, {}},
        {"cut short", "gzip", gzip(feed).chopped(8), Outcome::damaged, {}},
        {"not gzip", "gzip", feed, Outcome::damaged, {}},
        {"an encoding not asked for", "br", feed, Outcome::unknownEncoding, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UnpackedBody unpacked = UnpackedBody::unpack(c.encoding, c.body, limit);
        EXPECT_EQ(unpacked.outcome, c.outcome);
        EXPECT_EQ(unpacked.body, c.unpacked);
    }
    // Refused by bytes: little of the bomb is read.
    EXPECT_LT(UnpackedBody::unpack("gzip", bomb, limit).read, bomb.size() / 100);
}

TEST_F(FetchTool, APackedFeedIsUnpackedAndABombIsRefusedAtTheLimit) {
    const QByteArray feed = R"({"version":"1.1.0","url":"https://example.org/lumaret"})";
    // A 200 answer marked gzip whose Content-Length counts the packed bytes, so the bomb's 16 KB
    // passes any check made before unpacking.
    const auto packed = [](const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: "
               "gzip\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    };
    server.answer("/feed.json.gz", packed(gzip(feed)));
    const Outcome fetched = run({server.url(QStringLiteral("/feed.json.gz"))});
    EXPECT_EQ(fetched.status, 0) << fetched.err.toStdString();
    EXPECT_EQ(fetched.out, feed);

    // Under the limit packed, 16 MB unpacked.
    const QByteArray bomb = gzip(QByteArray(16 * 1024 * 1024, '\0'));
    server.answer("/bomb.gz", packed(bomb));
    // The 10 s deadline also makes run's own wait bound 10 s.
    const Outcome unpacked = run({server.url(QStringLiteral("/bomb.gz"))}, 10000);
    EXPECT_EQ(unpacked.status, 3);
    EXPECT_TRUE(unpacked.out.isEmpty());
    EXPECT_EQ(unpacked.err, "the answer is larger than 65536 bytes once unpacked\n");

    // Past it packed: refused as it arrives, long before its end.
    server.endless("/endless.gz",
                   "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nConnection: close\r\n\r\n", bomb);
    // streamed_ is shared by all endless answers on this server, so the difference from before
    // counts only this fetch.
    const qint64 before = server.streamed();
    const Outcome endless = run({server.url(QStringLiteral("/endless.gz"))}, 10000);
    EXPECT_EQ(endless.status, 3);
    EXPECT_EQ(endless.err, "the answer is larger than 65536 bytes\n");
    // Less than 16 MB written of the 64 MB the server would send, so the tool stopped reading long
    // before the end.
    EXPECT_LT(server.streamed() - before, AnswerServer::endlessLimit / 4);
}

TEST_F(FetchTool, ARedirectIsFollowedOnlyToAnAddressAsSafe) {
    const QByteArray feed = R"({"version":"1.0.0","url":"https://example.org/lumaret"})";
    server.body("/feed.json", feed);
    server.answer("/moved", "HTTP/1.1 302 Found\r\nLocation: /feed.json\r\nContent-Length: "
                            "0\r\nConnection: close\r\n\r\n");
    // Plain http to another machine: anyone on the way could answer for it.
    server.answer("/away", "HTTP/1.1 302 Found\r\nLocation: http://updates.example.org/feed.json"
                           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // A relative Location resolves against the same server and is followed to the feed.
    EXPECT_EQ(run({server.url(QStringLiteral("/moved"))}).out, feed);
    const Outcome away = run({server.url(QStringLiteral("/away"))});
    // A redirect to plain http on another host is refused with 5, the same status as an http
    // address given as the argument.
    EXPECT_EQ(away.status, 5);
    EXPECT_TRUE(away.out.isEmpty());
    EXPECT_EQ(away.err, "refused a redirect to http://updates.example.org/feed.json\n");
}

TEST_F(FetchTool, HelpIsAnswered) {
    for (const char* option : {"--help", "-h"}) {
        const Outcome outcome = run({QString::fromLatin1(option)});
        EXPECT_EQ(outcome.status, 0) << option;
        // Help goes to standard output with status 0, while usage errors go to err with 2.
        EXPECT_TRUE(outcome.out.startsWith("usage: lumaret-fetch URL\n")) << option;
        EXPECT_TRUE(outcome.err.isEmpty()) << option;
    }
}

// A redirect to `to`, as a whole answer.
QByteArray redirect(const QByteArray& to, const QByteArray& status = "302 Found") {
    // status defaults to 302 Found; the redirect-chain test passes 301, 307 and 308 in turn.
    return "HTTP/1.1 " + status + "\r\nLocation: " + to +
           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

TEST_F(FetchTool, AFewRedirectsAreFollowedAndOnlyAWholeAnswerIsAFeed) {
    const QByteArray feed = R"({"version":"1.0.0","url":"https://example.org/lumaret"})";
    server.body("/feed.json", feed);
    server.answer("/one", redirect("/two", "301 Moved Permanently"));
    server.answer("/two", redirect("/three", "307 Temporary Redirect"));
    server.answer("/three", redirect("/feed.json", "308 Permanent Redirect"));
    // /loop redirects to itself and fails after five redirects, while /one to /two to /three to
    // /feed.json is three hops and succeeds.
    server.answer("/loop", redirect("/loop"));
    // A 302 with no Location header at all.
    server.answer("/nowhere",
                  "HTTP/1.1 302 Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    const auto answer = [](const QByteArray& status, const QByteArray& body) {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    };
    // Each of these 2xx and 3xx answers fails with status 1 and its status line quoted, even 299
    // carrying the whole feed.
    server.answer("/unchanged", answer("304 Not Modified", {}));
    server.answer("/empty", answer("204 No Content", {}));
    server.answer("/part", answer("206 Partial Content", feed.left(10)));
    server.answer("/odd", answer("299 Fine", feed));

    const Outcome followed = run({server.url(QStringLiteral("/one"))});
    EXPECT_EQ(followed.status, 0) << followed.err.toStdString();
    EXPECT_EQ(followed.out, feed);

    const struct {
        const char* path;
        QByteArray err;
    } failing[] = {
        {"/loop", "more than 5 redirects\n"},
        {"/nowhere", "a redirect without a new address\n"},
        {"/unchanged", "the server answered 304 Not Modified\n"},
        {"/empty", "the server answered 204 No Content\n"},
        {"/part", "the server answered 206 Partial Content\n"},
        {"/odd", "the server answered 299 Fine\n"},
    };
    for (const auto& c : failing) {
        const Outcome outcome = run({server.url(QString::fromLatin1(c.path))});
        EXPECT_EQ(outcome.status, 1) << c.path;
        EXPECT_TRUE(outcome.out.isEmpty()) << c.path;
        EXPECT_EQ(outcome.err, c.err) << c.path;
    }
}

TEST_F(FetchTool, TheServersWordsComeBackAsOnePlainLineOfSaneLength) {
    const QByteArray markup = R"(<a href="file:///etc/passwd">Install the update</a>)";
    // The reason phrase comes back after the code exactly, markup included.
    server.answer("/markup",
                  "HTTP/1.1 500 " + markup + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    // 600 extra bytes make the reason phrase long; err must stay one line under 300 bytes, and the
    // bytes after "Busy" come back rewritten just as in the argument test.
    server.answer("/controls", "HTTP/1.1 503 Busy\x1b[2J\xe2\x80\xae" + QByteArray(600, 'x') +
                                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    const Outcome shown = run({server.url(QStringLiteral("/markup"))});
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.err, "the server answered 500 " + markup + "\n");

    const Outcome controls = run({server.url(QStringLiteral("/controls"))});
    EXPECT_EQ(controls.status, 1);
    EXPECT_TRUE(
        controls.err.startsWith("the server answered 503 Busy\xef\xbf\xbd[2J\xef\xbf\xbdxxx"))
        << controls.err.data();
    EXPECT_EQ(controls.err.count('\n'), 1);
    EXPECT_LT(controls.err.size(), 300);
}

TEST_F(FetchTool, AnEndlessBodyIsCutAtTheLimitAsItArrives) {
    // Chunks without end, and a body without a length that never closes.
    server.endless("/chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                   "1000\r\n" + QByteArray(0x1000, 'x') + "\r\n");
    // /tinychunks spends six bytes of stream per body byte, so the 64 KB limit is reached after
    // about 384 KB of stream.
    server.endless("/unbounded", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
                   QByteArray(0x1000, 'x'));
    server.endless("/tinychunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n",
                   "1\r\nx\r\n");
    // One chunk that says it is a terabyte long.
    server.endless("/hugechunk",
                   "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n10000000000\r\n",
                   QByteArray(0x1000, 'x'));
    // Each path runs with a 10 s deadline, so the tool must refuse on size (3) before its deadline
    // (4) would end it.
    for (const char* path : {"/chunked", "/tinychunks", "/unbounded", "/hugechunk"}) {
        const qint64 before = server.streamed();
        const Outcome outcome = run({server.url(QString::fromLatin1(path))}, 10000);
        EXPECT_EQ(outcome.status, 3) << path;
        EXPECT_TRUE(outcome.out.isEmpty()) << path;
        EXPECT_EQ(outcome.err, "the answer is larger than 65536 bytes\n") << path;
        // The tool stopped reading near the limit, long before the server's own end.
        EXPECT_LT(server.streamed() - before, AnswerServer::endlessLimit / 4) << path;
    }
}

TEST_F(FetchTool, TheDeadlineHoldsForTheWholeFetch) {
    const QByteArray x(0x1000, 'x');
    // Each answer stalls partway: /status and /header never finish their line, /continue repeats
    // interim 100 answers without end, and /slow announces 100 bytes and sends none.
    server.endless("/status", "HTTP/1.1 200 ", x);
    server.endless("/header", "HTTP/1.1 200 OK\r\nX-Endless: ", x);
    server.endless("/continue", "", "HTTP/1.1 100 Continue\r\n\r\n");
    server.endless("/slow", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", {});
    for (const char* path : {"/status", "/header", "/continue", "/slow"}) {
        // A 500 ms deadline, yet the message still says 15 s: the text is fixed while the variable
        // only shortens the wait.
        const Outcome outcome = run({server.url(QString::fromLatin1(path))}, 500);
        EXPECT_EQ(outcome.status, 4) << path;
        EXPECT_TRUE(outcome.out.isEmpty()) << path;
        EXPECT_EQ(outcome.err, "no answer within 15 s\n") << path;
    }
}

// The application runs the tool it was built with (installed: the one beside it).
TEST(FetchToolPlace, TheApplicationFindsTheBuiltTool) {
    EXPECT_EQ(lumaret::bundledProgramPath("lumaret-fetch"), LUMARET_FETCH_TOOL_UNDER_TEST);
}

} // namespace
