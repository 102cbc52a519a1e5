#include "App/SingleInstance.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Log/CapturingLogSink.h"

#include "tests/Platform/Process/ScratchFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace lumaret {
namespace {

using testing::ScopedEnvironment;
using testing::ScratchFolder;

constexpr uid_t otherUser = 65534;

class SingleInstanceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "single";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }
    void SetUp() override { DispatchQueue::setMain(main); }
    void TearDown() override { DispatchQueue::setMain(nullptr); }

    QString socketPath() const { return QString::fromStdString(folder / "lumaret.socket"); }
    // Waits (as a bound, not a delay) for the event loop to bring `done` about.
    static bool settle(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

    ScratchFolder folder;
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
};

// A connection to `path` as a later launch would open it, or none.
std::unique_ptr<UnixSocket> connectTo(const QString& path) {
    auto socket = UnixSocket::connect(path.toStdString(), std::chrono::milliseconds(5000));
    return socket ? std::make_unique<UnixSocket>(std::move(*socket)) : nullptr;
}

// Whether the other end closed `socket` (without waiting).
bool closedByPeer(const UnixSocket& socket) {
    pollfd pfd{socket.fd(), POLLIN, 0};
    if (::poll(&pfd, 1, 0) <= 0)
        return false;
    char byte;
    return ::recv(socket.fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

// In a child process running as another user: binds or connects to `path`.
// Runs only async-signal-safe calls; the child's exit status says how it went.
pid_t asOtherUser(const std::string& path, bool bind, const char* message) {
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    if (::setresgid(otherUser, otherUser, otherUser) != 0 ||
        ::setresuid(otherUser, otherUser, otherUser) != 0)
        ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);
    if (bind) {
        if (::bind(fd, raw, sizeof address) != 0 || ::chmod(path.c_str(), 0777) != 0 ||
            ::listen(fd, 8) != 0)
            ::_exit(11);
        // Accepts one connection, answers nothing, and keeps it until killed.
        const int peer = ::accept(fd, nullptr, nullptr);
        char byte;
        while (peer >= 0 && ::read(peer, &byte, 1) > 0) {
        }
        ::pause();
        ::_exit(0);
    }
    if (::connect(fd, raw, sizeof address) != 0)
        ::_exit(12);
    const ssize_t length = static_cast<ssize_t>(std::strlen(message));
    ::_exit(::write(fd, message, static_cast<std::size_t>(length)) == length ? 0 : 13);
}

TEST_F(SingleInstanceTest, ALaterLaunchAsksTheFirstToReopen) {
    SingleInstance first(socketPath());
    int reopened = 0;
    ASSERT_TRUE(first.listen([&] { ++reopened; }));
    SingleInstance later(socketPath());
    EXPECT_TRUE(later.notifyRunning());
    EXPECT_TRUE(settle([&] { return reopened == 1; }));
    EXPECT_TRUE(settle([&] { return first.openConnections() == 0; }));
}

TEST_F(SingleInstanceTest, LaunchesAtTheSameMomentLeaveExactlyOneRunning) {
    constexpr int launches = 8;
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<SingleInstance>> instances;
        for (int i = 0; i < launches; ++i)
            instances.push_back(std::make_unique<SingleInstance>(socketPath()));
        std::vector<SingleInstance::Launch> outcomes(launches);
        std::latch ready(launches);
        std::vector<std::thread> threads;
        for (int i = 0; i < launches; ++i)
            threads.emplace_back([&, i] {
                ready.arrive_and_wait();
                outcomes[i] = instances[i]->claim();
            });
        for (std::thread& thread : threads)
            thread.join();
        const auto first =
            std::find(outcomes.begin(), outcomes.end(), SingleInstance::Launch::first);
        ASSERT_NE(first, outcomes.end()) << "round " << round;
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), SingleInstance::Launch::handedOver),
                  launches - 1)
            << "round " << round;
        // The later launches' messages waited for the first to serve.
        int reopened = 0;
        instances[first - outcomes.begin()]->serve([&] { ++reopened; });
        EXPECT_TRUE(settle([&] { return reopened == launches - 1; })) << "round " << round;
    }
}

TEST_F(SingleInstanceTest, SomethingElseAtTheSocketsPathIsNamedAndNoSecondCopyRuns) {
    const std::string path = socketPath().toStdString();
    const struct {
        const char* what;
        std::function<void()> make;
    } squatters[] = {
        {"a file",
         [&] {
             folder.write("lumaret.socket", "mine");
         }},
        {"a folder",
         [&] {
             std::filesystem::create_directory(path);
         }},
        {"a FIFO",
         [&] {
             ::mkfifo(path.c_str(), 0600);
         }},
        {"a dangling link",
         [&] {
             std::filesystem::create_symlink(folder / "nowhere", path);
         }},
    };
    for (const auto& squatter : squatters) {
        squatter.make();
        ScopedLogCapture log;
        {
            SingleInstance first(socketPath());
            EXPECT_EQ(first.claim(), SingleInstance::Launch::first) << squatter.what;
            ASSERT_FALSE(log.messages().empty()) << squatter.what;
            EXPECT_EQ(log.messages().back(),
                      path + " is " + squatter.what +
                          ", not Lumaret's socket; a later launch cannot reach this one until it "
                          "is removed");

            SingleInstance later(socketPath());
            EXPECT_EQ(later.claim(), SingleInstance::Launch::refused) << squatter.what;
            EXPECT_EQ(later.refusal(), "Lumaret is already running but cannot be reached: " + path +
                                           " is " + squatter.what + ", not its socket");
            EXPECT_EQ(log.messages().back(), later.refusal());
        }
        // Left as it was found.
        EXPECT_EQ(describePathEntry(path), squatter.what);
        std::filesystem::remove(path);
    }
}

TEST_F(SingleInstanceTest, ALockThatIsNotAFileOfOursIsNeverUsed) {
    std::filesystem::create_directory(folder / "lumaret.lock");
    SingleInstance launch(socketPath());
    EXPECT_EQ(launch.claim(), SingleInstance::Launch::refused);
    EXPECT_EQ(launch.refusal(),
              "cannot make sure that only one Lumaret runs: " + (folder / "lumaret.lock") +
                  " is a folder, not Lumaret's lock; remove it and start "
                  "Lumaret again");
    EXPECT_FALSE(QFile::exists(socketPath()));

    // A folder where nothing can be made is no safe folder: logged, and the
    // launch runs as it would without one.
    ScopedLogCapture log;
    const QString nowhere = QString::fromStdString(folder.path() / "missing" / "lumaret.socket");
    EXPECT_EQ(SingleInstance(nowhere).claim(), SingleInstance::Launch::first);
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ(log.messages()[0], "no single-instance lock at " +
                                     (folder.path() / "missing" / "lumaret.lock").string() +
                                     " (cannot be created: No such file or directory); running "
                                     "without one");
}

TEST_F(SingleInstanceTest, ALaunchAfterACrashTakesOverTheStaleSocket) {
    {
        auto dead = UnixSocket::listen(socketPath().toStdString(), 1);
        ASSERT_TRUE(dead);
    }
    SingleInstance first(socketPath());
    EXPECT_EQ(first.claim(), SingleInstance::Launch::first);
    int reopened = 0;
    first.serve([&] { ++reopened; });
    EXPECT_EQ(SingleInstance(socketPath()).claim(), SingleInstance::Launch::handedOver);
    EXPECT_TRUE(settle([&] { return reopened == 1; }));
}

TEST_F(SingleInstanceTest, TheSocketIsForThisUserAloneAndGoesWithTheInstance) {
    {
        SingleInstance first(socketPath());
        ASSERT_TRUE(first.listen([] {}));
        struct stat info {};
        ASSERT_EQ(::lstat(socketPath().toLocal8Bit().constData(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    EXPECT_FALSE(QFile::exists(socketPath()));
}

TEST_F(SingleInstanceTest, ASocketLeftByAnInstanceThatDiedIsReplaced) {
    {
        // Bound and closed without removing its file, as a crash leaves it.
        auto dead = UnixSocket::listen(socketPath().toStdString(), 1);
        ASSERT_TRUE(dead);
    }
    ASSERT_TRUE(QFile::exists(socketPath()));
    SingleInstance first(socketPath());
    int reopened = 0;
    ASSERT_TRUE(first.listen([&] { ++reopened; }));
    EXPECT_TRUE(SingleInstance(socketPath()).notifyRunning());
    EXPECT_TRUE(settle([&] { return reopened == 1; }));

    // Something at the name that is not a socket is left alone.
    ScratchFolder other;
    const QString file = QString::fromStdString(other.write("lumaret.socket", "mine"));
    EXPECT_FALSE(SingleInstance(file).listen([] {}));
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(SingleInstanceTest, AnythingButTheReopenLineIsIgnoredAndClosed) {
    SingleInstance first(socketPath());
    int reopened = 0;
    ASSERT_TRUE(first.listen([&] { ++reopened; }));
    for (const std::string& garbage :
         {std::string("hello\n"), std::string("reopen now\n"), std::string("\n"),
          std::string(200, 'r'), std::string("reopen")}) {
        const auto peer = connectTo(socketPath());
        ASSERT_TRUE(peer);
        ASSERT_TRUE(peer->sendAll(garbage));
        if (garbage == "reopen") // an unfinished line, then the peer leaves
            ::shutdown(peer->fd(), SHUT_WR);
        EXPECT_TRUE(settle([&] { return closedByPeer(*peer); })) << garbage;
    }
    EXPECT_TRUE(settle([&] { return first.openConnections() == 0; }));
    EXPECT_EQ(reopened, 0);
}

TEST_F(SingleInstanceTest, AConnectionThatSaysNothingIsClosedAfterTheIdleTimeout) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.listen([] {}));
    const auto idle = connectTo(socketPath());
    ASSERT_TRUE(idle);
    ASSERT_TRUE(idle->sendAll("reop")); // half a message, and then nothing
    ASSERT_TRUE(settle([&] { return first.openConnections() == 1; }));

    main->advance(SingleInstance::idleTimeout * 0.9);
    QCoreApplication::processEvents();
    EXPECT_EQ(first.openConnections(), 1);
    main->advance(SingleInstance::idleTimeout * 0.2);
    EXPECT_TRUE(settle([&] { return closedByPeer(*idle); }));
    EXPECT_TRUE(settle([&] { return first.openConnections() == 0; }));
}

TEST_F(SingleInstanceTest, ConnectionsBeyondTheCapAreClosedAtOnce) {
    SingleInstance first(socketPath());
    int reopened = 0;
    ASSERT_TRUE(first.listen([&] { ++reopened; }));
    std::vector<std::unique_ptr<UnixSocket>> idle;
    for (int i = 0; i < SingleInstance::maximumConnections + 5; ++i) {
        idle.push_back(connectTo(socketPath()));
        ASSERT_TRUE(idle.back());
    }
    const auto closed = [&] {
        int n = 0;
        for (const auto& socket : idle)
            n += closedByPeer(*socket);
        return n;
    };
    EXPECT_TRUE(settle([&] { return closed() == 5; }));
    EXPECT_EQ(first.openConnections(), SingleInstance::maximumConnections);

    // Once the idle ones time out, a launch gets through again.
    main->advance(SingleInstance::idleTimeout);
    ASSERT_TRUE(settle([&] { return first.openConnections() == 0; }));
    EXPECT_TRUE(SingleInstance(socketPath()).notifyRunning());
    EXPECT_TRUE(settle([&] { return reopened == 1; }));
}

TEST_F(SingleInstanceTest, ASocketOfAnotherUserIsNotTakenForTheFirstLaunch) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    ::chmod(folder.path().c_str(), 0777);
    const pid_t squatter = asOtherUser(socketPath().toStdString(), true, nullptr);
    ASSERT_TRUE(settle([&] { return QFile::exists(socketPath()); }));
    ScopedLogCapture capture;

    SingleInstance later(socketPath());
    EXPECT_FALSE(later.notifyRunning());
    ::kill(squatter, SIGKILL);
    ::waitpid(squatter, nullptr, 0);
    ASSERT_FALSE(capture.messages().empty());
    EXPECT_EQ(capture.messages()[0],
              "the single-instance socket belongs to another user; ignoring it");
}

TEST_F(SingleInstanceTest, AMessageFromAnotherUserIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    ::chmod(folder.path().c_str(), 0777);
    SingleInstance first(socketPath());
    int reopened = 0;
    ASSERT_TRUE(first.listen([&] { ++reopened; }));
    // As if the socket's own permissions let everybody in.
    ::chmod(socketPath().toLocal8Bit().constData(), 0777);
    ScopedLogCapture capture;
    const pid_t other =
        asOtherUser(socketPath().toStdString(), false, SingleInstance::reopenMessage);
    int status = 0;
    ::waitpid(other, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(settle([&] { return !capture.messages().empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(reopened, 0);
    EXPECT_EQ(first.openConnections(), 0);
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheSocketLivesInAPrivateFolderOfOurs) {
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnvironment temporary("TMPDIR", folder.path().string());
    const QString expectedFolder =
        QString::fromStdString(folder / ("lumaret-" + std::to_string(::getuid())));
    EXPECT_EQ(SingleInstance::defaultName(), expectedFolder + QStringLiteral("/lumaret.socket"));
    struct stat info {};
    ASSERT_EQ(::lstat(expectedFolder.toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // A folder of that name that others may enter, or a link, is not used.
    ::chmod(expectedFolder.toLocal8Bit().constData(), 0755);
    EXPECT_EQ(SingleInstance::defaultName(), QString());
    std::filesystem::remove(expectedFolder.toStdString());
    std::filesystem::create_directory(folder / "elsewhere");
    ::chmod((folder / "elsewhere").c_str(), 0700);
    std::filesystem::create_directory_symlink(folder / "elsewhere", expectedFolder.toStdString());
    EXPECT_EQ(SingleInstance::defaultName(), QString());

    // Without a name there is nothing to find and nothing to listen on.
    SingleInstance none{QString()};
    EXPECT_FALSE(none.notifyRunning());
    EXPECT_FALSE(none.listen([] {}));
}

} // namespace
} // namespace lumaret
