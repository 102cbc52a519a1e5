/*
 * Checks SingleInstance, which lets one launch run and has later ones hand over to it through a
 * Unix socket kept beside a lock in a private folder. claim decides whether this launch is first,
 * hands over or is refused; serve and listen answer later launches from the main loop and pass
 * each decoded ReopenRequest to a callback; notifyRunning sends a request and says whether it was
 * acknowledged, met silence or found nobody. The fixture installs a ManualQueue as the main
 * dispatch queue, so idle timeouts pass only when a test advances it. Threads, a listener that
 * never acknowledges and forked children running as another user play the other processes.
 */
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
#include <atomic>
#include <cstring>
#include <filesystem>
#include <future>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace lumaret {
namespace {

using testing::ScopedEnvironment;
using testing::ScratchFolder;

// The user id that forked children switch to and that makeOthers hands entries to; switching and
// handing over both need root.
constexpr uid_t otherUser = 65534;

class SingleInstanceTest : public ::testing::Test {
protected:
    // Qt event processing needs a QCoreApplication; argc and argv are static because it keeps
    // referring to them for its lifetime, and one is made only if none exists, since a process may
    // hold just one.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "single";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }
    // Each test's own ManualQueue becomes the main queue, so SingleInstance's idle timeout runs
    // only when the test advances it; TearDown clears it so no later test reaches a queue already
    // destroyed.
    void SetUp() override { DispatchQueue::setMain(main); }
    void TearDown() override { DispatchQueue::setMain(nullptr); }

    // The socket lives in the fixture's scratch folder, and the lock named after it (lumaret.lock,
    // as the lock test shows) lands there too.
    QString socketPath() const { return QString::fromStdString(folder / "lumaret.socket"); }
    // Waits (as a bound, not a delay) for the event loop to bring `done` about.
    static bool settle(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }

    ScratchFolder folder;
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
};

using Answer = SingleInstance::Answer;
using Launch = SingleInstance::Launch;

// What `launch` gives, run on a thread of its own while this thread's main
// loop serves, as a later launch runs in a process of its own.
template <typename Function> auto whileServing(Function launch) {
    // std::launch::async forces a real thread; meanwhile qWaitFor spins this thread's event loop
    // so the first instance can accept and answer while the launch blocks. Past 10 seconds the
    // expectation fails, yet get still waits for the launch to return.
    auto result = std::async(std::launch::async, std::move(launch));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        10000));
    return result.get();
}

// Something listening at `path` that takes connections and never says "ok":
// an earlier version (reads the request, then closes), one that is stuck
// (never reads), one that answers something else.
class UnansweringInstance {
public:
    enum class Manner { readsAndCloses, neverReads, answersOtherwise };
    // socket_ is declared before thread_, so the listening socket exists before run starts on the
    // new thread; listen's result is dereferenced, so binding is expected to succeed.
    UnansweringInstance(std::string path, Manner manner)
        : path_(std::move(path)), socket_(*UnixSocket::listen(path_, 8)),
          thread_([this, manner] { run(manner); }) {}
    // stop_ ends run's loop within about one 10 ms poll, join waits for that, and the socket file
    // is then removed so the next case of a loop can bind the same path.
    ~UnansweringInstance() {
        stop_ = true;
        thread_.join();
        UnixSocket::removeSocketFile(path_);
    }

private:
    // The 10 ms poll timeout lets run recheck stop_ that often instead of blocking in accept or
    // receive.
    static bool readable(int fd) {
        pollfd ready{fd, POLLIN, 0};
        return ::poll(&ready, 1, 10) > 0;
    }
    void run(Manner manner) {
        std::vector<UnixSocket> held;
        while (!stop_) {
            if (!readable(socket_.fd()))
                continue;
            auto peer = socket_.accept();
            if (!peer)
                continue;
            // Each accepted peer is kept open in held and never read, so the sender sees a live
            // connection that never answers until the destructor ends the loop.
            if (manner == Manner::neverReads) {
                held.push_back(std::move(*peer));
                continue;
            }
            char buffer[256];
            std::size_t count = 0;
            // Reads until receive reports anything but bytes, such as end of input, polling
            // between reads so stop_ is still honoured; the peer is released when it goes out of
            // scope at the end of the iteration.
            while (!stop_ &&
                   (!readable(peer->fd()) ||
                    peer->receive(buffer, sizeof buffer, count) == UnixSocket::Received::bytes)) {
            }
            // A reply that is not the acknowledgement, which the launch must not count as one.
            if (manner == Manner::answersOtherwise)
                peer->sendAll("no\n");
        }
    }

    std::string path_;
    UnixSocket socket_;
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// A connection to `path` as a later launch would open it, or none.
std::unique_ptr<UnixSocket> connectTo(const QString& path) {
    // A connect that fails within five seconds gives nullptr, so callers can check it with
    // ASSERT_TRUE.
    auto socket = UnixSocket::connect(path.toStdString(), std::chrono::milliseconds(5000));
    return socket ? std::make_unique<UnixSocket>(std::move(*socket)) : nullptr;
}

// Whether the other end closed `socket` (without waiting).
bool closedByPeer(const UnixSocket& socket) {
    // A zero timeout makes this a check, not a wait. With input pending, a peek returning 0 (end
    // of stream) or less (an error) counts as closed, while real bytes count as open and stay
    // unread because of MSG_PEEK.
    pollfd pfd{socket.fd(), POLLIN, 0};
    if (::poll(&pfd, 1, 0) <= 0)
        return false;
    char byte;
    return ::recv(socket.fd(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

// In a child process running as another user: binds or connects to `path`.
// Runs only async-signal-safe calls; the child's exit status says how it went.
pid_t asOtherUser(const std::string& path, bool bind, const char* message) {
    // The parent gets the child's pid back at once; the child never returns from here, ending only
    // by _exit or in pause until killed. Exit codes 10 to 13 name the failed step: switching user,
    // binding, connecting, or a short write.
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    // Group first, then user: once the uid is no longer root the process could no longer change
    // its gid.
    if (::setresgid(otherUser, otherUser, otherUser) != 0 ||
        ::setresuid(otherUser, otherUser, otherUser) != 0)
        ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying one byte fewer than sun_path holds into a zero-initialised address keeps it
    // null-terminated; a longer path is cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);
    if (bind) {
        // The socket is made writable by everyone, so its permissions do not keep a connecting
        // process out and only its owner marks it as another user's.
        if (::bind(fd, raw, sizeof address) != 0 || ::chmod(path.c_str(), 0777) != 0 ||
            ::listen(fd, 8) != 0)
            ::_exit(11);
        // Accepts one connection, answers nothing, and keeps it until killed.
        const int peer = ::accept(fd, nullptr, nullptr);
        char byte;
        // read returns 0 once the peer closes, ending the loop; the child then holds the listening
        // socket in pause until the test kills it.
        while (peer >= 0 && ::read(peer, &byte, 1) > 0) {
        }
        ::pause();
        ::_exit(0);
    }
    if (::connect(fd, raw, sizeof address) != 0)
        ::_exit(12);
    // Exits 0 only if the whole message went out in a single write.
    const ssize_t length = static_cast<ssize_t>(std::strlen(message));
    ::_exit(::write(fd, message, static_cast<std::size_t>(length)) == length ? 0 : 13);
}

// notifyRunning blocks on its thread until the first has run the callback and answered, so
// reopened is already 1 when it returns; the first then closes its side, bringing openConnections
// back to 0.
TEST_F(SingleInstanceTest, ALaterLaunchAsksTheFirstToReopenAndIsAnsweredOnceItHas) {
    SingleInstance first(socketPath());
    int reopened = 0;
    ASSERT_TRUE(first.listen([&](const ReopenRequest&) { ++reopened; }));
    SingleInstance later(socketPath());
    EXPECT_EQ(whileServing([&] { return later.notifyRunning(); }), Answer::acknowledged);
    EXPECT_EQ(reopened, 1);
    EXPECT_TRUE(settle([&] { return first.openConnections() == 0; }));
}

TEST_F(SingleInstanceTest, ALaunchHandsOverOnlyWhenTheRunningOneAnswers) {
    const std::string path = socketPath().toStdString();
    // With every manner the answer is silent, never acknowledged; the two short bounds keep each
    // case quick, and running is destroyed each round, removing its socket file.
    for (const auto manner :
         {UnansweringInstance::Manner::readsAndCloses, UnansweringInstance::Manner::neverReads,
          UnansweringInstance::Manner::answersOtherwise}) {
        const UnansweringInstance running(path, manner);
        SingleInstance later(socketPath());
        EXPECT_EQ(
            later.notifyRunning(std::chrono::milliseconds(1000), std::chrono::milliseconds(100)),
            Answer::silent)
            << static_cast<int>(manner);
    }
    // A running one that does not answer is never taken for an answer, nor
    // for nobody (which would start a second copy).
    const UnansweringInstance earlier(path, UnansweringInstance::Manner::readsAndCloses);
    SingleInstance later(socketPath());
    // A silent running instance makes claim refuse, with a message naming the path, instead of
    // returning first.
    EXPECT_EQ(later.claim(), Launch::refused);
    EXPECT_EQ(later.refusal(), "Lumaret is already running but did not answer at " + path);
    // Nobody at all is told apart.
    EXPECT_EQ(SingleInstance(QString::fromStdString(folder / "none.socket")).notifyRunning(),
              Answer::nobody);
}

TEST_F(SingleInstanceTest, ALaunchThatMustNotHandOverIsRefusedAndAsksNothing) {
    SingleInstance first(socketPath());
    ASSERT_EQ(first.claim(), Launch::first);
    int reopened = 0;
    first.serve([&](const ReopenRequest&) { ++reopened; });
    SingleInstance later(socketPath());
    // refuseHandOver set before claim makes claim refuse with that exact text; processEvents then
    // gives the first a chance to handle a connection, and it has none, so the refused launch
    // never connected.
    later.refuseHandOver("quit the running one first");
    EXPECT_EQ(later.claim(), Launch::refused);
    EXPECT_EQ(later.refusal(), "quit the running one first");
    QCoreApplication::processEvents();
    EXPECT_EQ(first.openConnections(), 0);
    EXPECT_EQ(reopened, 0);
}

// What costs something to find out (the X server's time, over a connection of
// its own) is found out only by a launch that hands over: never by the first
// launch, nor by one refused before it asks.
TEST_F(SingleInstanceTest, OnlyALaunchThatHandsOverCompletesItsRequest) {
    int completions = 0;
    // complete plays the costly step: it may edit the request before it is sent, here setting
    // userTime, and counting its calls shows when it runs.
    const auto complete = [&](ReopenRequest& request) {
        ++completions;
        request.userTime = 4242;
    };
    SingleInstance first(socketPath());
    // The first launch is given the completer too, to show that claim returning first never calls
    // it.
    first.setReopenRequest({}, complete);
    ASSERT_EQ(first.claim(), Launch::first);
    std::vector<ReopenRequest> received;
    first.serve([&](const ReopenRequest& request) { received.push_back(request); });
    EXPECT_EQ(completions, 0) << "the first launch";

    SingleInstance refused(socketPath());
    refused.setReopenRequest({}, complete);
    refused.refuseHandOver("quit the running one first");
    EXPECT_EQ(refused.claim(), Launch::refused);
    EXPECT_EQ(completions, 0) << "a launch refused before it asks";

    SingleInstance later(socketPath());
    later.setReopenRequest({"kwin-5-1", ""}, complete);
    // Only this launch calls complete, once, and the request the first receives carries both the
    // token given beforehand and the time the completer filled in.
    EXPECT_EQ(whileServing([&] { return later.claim(); }), Launch::handedOver);
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (ReopenRequest{"kwin-5-1", "", 4242}));
}

TEST_F(SingleInstanceTest, LaunchesAtTheSameMomentLeaveExactlyOneRunning) {
    // Eight claims start together in each of five rounds, to bring out races between launches.
    constexpr int launches = 8;
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<SingleInstance>> instances;
        for (int i = 0; i < launches; ++i)
            instances.push_back(std::make_unique<SingleInstance>(socketPath()));
        std::vector<Launch> outcomes(launches);
        std::atomic<int> first = -1;
        std::atomic<int> settled = 0;
        // The latch releases all threads at once, so their claims overlap as closely as possible.
        std::latch ready(launches);
        std::vector<std::thread> threads;
        for (int i = 0; i < launches; ++i)
            threads.emplace_back([&, i] {
                ready.arrive_and_wait();
                outcomes[i] = instances[i]->claim();
                // first is atomic because the winning thread writes it while this thread reads it
                // in settle.
                if (outcomes[i] == Launch::first)
                    first = i;
                ++settled;
            });
        // The first serves from this thread's main loop once it knows it is
        // the first, as the application does; the others wait for its answer.
        int reopened = 0;
        bool serving = false;
        // settle's predicate runs on this thread between event-loop passes, so serve starts here
        // once, as soon as a winner is known; the other seven claims block until it answers, and
        // settled reaching eight ends the wait.
        EXPECT_TRUE(settle([&] {
            if (!serving && first >= 0) {
                instances[first]->serve([&](const ReopenRequest&) { ++reopened; });
                serving = true;
            }
            return settled == launches;
        })) << "round "
            << round;
        for (std::thread& thread : threads)
            thread.join();
        ASSERT_GE(first, 0) << "round " << round;
        // Seven handedOver and one first account for all eight outcomes, so no launch was refused
        // or became a second first, and each handover reached the callback.
        EXPECT_EQ(std::count(outcomes.begin(), outcomes.end(), Launch::handedOver), launches - 1)
            << "round " << round;
        EXPECT_EQ(reopened, launches - 1) << "round " << round;
    }
}

TEST_F(SingleInstanceTest, SomethingElseAtTheSocketsPathIsNamedAndNoSecondCopyRuns) {
    const std::string path = socketPath().toStdString();
    // Each squatter puts something that is not a socket at the socket path;
    // std::filesystem::remove at the end of a case deletes a file, empty folder, FIFO or link
    // without following it, so the next case starts clear.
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
            // The first still runs without its socket and logs what occupies the path; the later
            // launch finds it running but unreachable and is refused with the same words, rather
            // than starting a second copy.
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
    // A folder where lumaret.lock belongs makes claim refuse rather than run unchecked, and no
    // socket is made.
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
    // The parent folder is missing, so neither lock nor socket can be made; claim still returns
    // first, and the first log line names the lock path and the missing folder.
    const QString nowhere = QString::fromStdString(folder.path() / "missing" / "lumaret.socket");
    EXPECT_EQ(SingleInstance(nowhere).claim(), SingleInstance::Launch::first);
    ASSERT_FALSE(log.messages().empty());
    EXPECT_EQ(log.messages()[0], "no single-instance lock at " +
                                     (folder.path() / "missing" / "lumaret.lock").string() + " (" +
                                     (folder.path() / "missing").string() +
                                     " does not exist); running without one");
}

TEST_F(SingleInstanceTest, ALaunchAfterACrashTakesOverTheStaleSocket) {
    {
        // listen's result goes out of scope at the brace, closing the socket but leaving its file,
        // so nothing answers at the path and claim must take the path over.
        auto dead = UnixSocket::listen(socketPath().toStdString(), 1);
        ASSERT_TRUE(dead);
    }
    SingleInstance first(socketPath());
    EXPECT_EQ(first.claim(), SingleInstance::Launch::first);
    int reopened = 0;
    first.serve([&](const ReopenRequest&) { ++reopened; });
    SingleInstance later(socketPath());
    EXPECT_EQ(whileServing([&] { return later.claim(); }), Launch::handedOver);
    EXPECT_EQ(reopened, 1);
}

TEST_F(SingleInstanceTest, TheSocketIsForThisUserAloneAndGoesWithTheInstance) {
    {
        SingleInstance first(socketPath());
        ASSERT_TRUE(first.listen([](const ReopenRequest&) {}));
        // lstat looks at the path itself, not what a link would lead to; mode bits 0600 leave the
        // socket to its owner alone.
        struct stat info {};
        ASSERT_EQ(::lstat(socketPath().toLocal8Bit().constData(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // Destroying the instance removes its socket file.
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
    ASSERT_TRUE(first.listen([&](const ReopenRequest&) { ++reopened; }));
    SingleInstance later(socketPath());
    EXPECT_EQ(whileServing([&] { return later.notifyRunning(); }), Answer::acknowledged);
    EXPECT_EQ(reopened, 1);

    // Something at the name that is not a socket is left alone.
    ScratchFolder other;
    // listen refuses a plain file at its path and keeps it, unlike a dead socket file, which it
    // replaces.
    const QString file = QString::fromStdString(other.write("lumaret.socket", "mine"));
    EXPECT_FALSE(SingleInstance(file).listen([](const ReopenRequest&) {}));
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(SingleInstanceTest, AnythingButAReopenRequestIsIgnoredAndClosed) {
    SingleInstance first(socketPath());
    int reopened = 0;
    ASSERT_TRUE(first.listen([&](const ReopenRequest&) { ++reopened; }));
    // Each is a wrong first line, an unterminated line, a partial message or one longer than
    // maximumMessageLength; the first closes every such connection without calling the callback.
    for (const std::string& garbage :
         {std::string("hello\n"), std::string("reopen now\n"), std::string("\n"),
          std::string(200, 'r'), std::string("reopen"), std::string("reopen\nstartup-id x"),
          "reopen\n" + std::string(ReopenRequest::maximumMessageLength, 'r') + "\n"}) {
        const auto peer = connectTo(socketPath());
        ASSERT_TRUE(peer);
        ASSERT_TRUE(peer->sendAll(garbage));
        // The message ends where the peer stops writing; one too long ends sooner.
        if (garbage.size() <= ReopenRequest::maximumMessageLength)
            ::shutdown(peer->fd(), SHUT_WR);
        EXPECT_TRUE(settle([&] { return closedByPeer(*peer); })) << garbage;
    }
    EXPECT_TRUE(settle([&] { return first.openConnections() == 0; }));
    EXPECT_EQ(reopened, 0);
}

TEST_F(SingleInstanceTest, ALaterLaunchHandsOverItsTokensAndAnEarlierOneItsRequest) {
    SingleInstance first(socketPath());
    std::vector<ReopenRequest> received;
    ASSERT_TRUE(first.listen([&](const ReopenRequest& request) { received.push_back(request); }));
    SingleInstance later(socketPath());
    later.setReopenRequest({"kwin-4-1", "host;1;2_TIME42"});
    EXPECT_EQ(whileServing([&] { return later.notifyRunning(); }), Answer::acknowledged);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (ReopenRequest{"kwin-4-1", "host;1;2_TIME42"}));

    // A launch of an earlier version sends the first line alone, then leaves.
    const auto earlier = connectTo(socketPath());
    ASSERT_TRUE(earlier && earlier->sendAll("reopen\n"));
    ::shutdown(earlier->fd(), SHUT_WR);
    ASSERT_TRUE(settle([&] { return received.size() == 2; }));
    EXPECT_EQ(received[1], ReopenRequest{});

    // A token that is not printable ASCII reaches nobody and is never logged.
    ScopedLogCapture log;
    const auto hostile = connectTo(socketPath());
    // The control bytes make this token unusable, so the request arrives empty, and the log is
    // searched for the token's first letters to show no part of it was written out.
    ASSERT_TRUE(hostile && hostile->sendAll("reopen\nactivation-token sec\x1b[2Jret\n"));
    ::shutdown(hostile->fd(), SHUT_WR);
    ASSERT_TRUE(settle([&] { return received.size() == 3; }));
    EXPECT_EQ(received[2], ReopenRequest{});
    for (const std::string& message : log.messages())
        EXPECT_EQ(message.find("sec"), std::string::npos) << message;
}

TEST_F(SingleInstanceTest, AConnectionThatSaysNothingIsClosedAfterTheIdleTimeout) {
    SingleInstance first(socketPath());
    ASSERT_TRUE(first.listen([](const ReopenRequest&) {}));
    const auto idle = connectTo(socketPath());
    ASSERT_TRUE(idle);
    ASSERT_TRUE(idle->sendAll("reop")); // half a message, and then nothing
    // A count of 1 shows the half message keeps the connection open, waiting for the rest.
    ASSERT_TRUE(settle([&] { return first.openConnections() == 1; }));

    // advance moves only the ManualQueue's clock: at 90% of idleTimeout nothing closes, and a
    // further 20% crosses the timeout, so the connection is closed after it and not before.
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
    ASSERT_TRUE(first.listen([&](const ReopenRequest&) { ++reopened; }));
    std::vector<std::unique_ptr<UnixSocket>> idle;
    // Five more than the cap, all silent; those beyond maximumConnections are closed as soon as
    // accepted, so exactly five show as closed and the cap stays full.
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
    // A launch meanwhile is told that nobody answered, not that it handed over.
    SingleInstance turnedAway(socketPath());
    // whileServing keeps the first's event loop turning, so silent here comes from the full cap,
    // not from a first that never ran.
    EXPECT_EQ(whileServing([&] { return turnedAway.notifyRunning(); }), Answer::silent);
    EXPECT_EQ(reopened, 0);

    // Once the idle ones time out, a launch gets through again.
    main->advance(SingleInstance::idleTimeout);
    ASSERT_TRUE(settle([&] { return first.openConnections() == 0; }));
    SingleInstance later(socketPath());
    EXPECT_EQ(whileServing([&] { return later.notifyRunning(); }), Answer::acknowledged);
    EXPECT_EQ(reopened, 1);
}

TEST_F(SingleInstanceTest, ASocketOfAnotherUserIsNotTakenForTheFirstLaunch) {
    // Switching user and chown both need root; without it the test is skipped.
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    ::chmod(folder.path().c_str(), 0777);
    const pid_t squatter = asOtherUser(socketPath().toStdString(), true, nullptr);
    ASSERT_TRUE(settle([&] { return QFile::exists(socketPath()); }));
    ScopedLogCapture capture;

    SingleInstance later(socketPath());
    // The socket is there and listening, but its owner is another user, so notifyRunning reports
    // nobody instead of silent or acknowledged and logs why.
    EXPECT_EQ(later.notifyRunning(), Answer::nobody);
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
    ASSERT_TRUE(first.listen([&](const ReopenRequest&) { ++reopened; }));
    // As if the socket's own permissions let everybody in.
    ::chmod(socketPath().toLocal8Bit().constData(), 0777);
    ScopedLogCapture capture;
    // The child writes a valid first line and exits 0; the first must still turn it away by the
    // peer's identity, logging it, closing the connection and never calling the callback.
    const pid_t other = asOtherUser(socketPath().toStdString(), false, "reopen\n");
    int status = 0;
    ::waitpid(other, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(settle([&] { return !capture.messages().empty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(reopened, 0);
    EXPECT_EQ(first.openConnections(), 0);
}

// Something of another user's at `path`: handed to nobody where the test may
// do that (as root), else marked as not ours by the mode alone.
void makeOthers(const std::string& path, mode_t modeIfNotRoot) {
    if (::geteuid() == 0)
        ASSERT_EQ(::chown(path.c_str(), otherUser, otherUser), 0);
    else
        ::chmod(path.c_str(), modeIfNotRoot);
}

// Every fallback of the lock's folder, with the one that ends up used: of two
// launches, exactly one runs and the other hands over to it.
TEST_F(SingleInstanceTest, TwoLaunchesSettleOnOneFolderOfOursWhateverTheRuntimeFolderIs) {
    const std::string runtime = folder / "runtime";
    const std::string temporary = folder / "tmp";
    const std::string home = folder / "home";
    // The fallbacks in order: the runtime folder, then lumaret-<uid> in the temporary folder, then
    // lumaret under HOME's .cache.
    const std::string ours = temporary + "/lumaret-" + std::to_string(::getuid());
    const std::string cache = home + "/.cache/lumaret";
    // Root writes in any folder, so one it cannot write in stays the runtime folder.
    const std::string unwritable = ::geteuid() == 0 ? runtime : ours;
    const struct {
        const char* what;
        std::function<void()> make;
        bool runtimeSet;
        std::string expected;
    } cases[] = {
        {"a runtime folder of ours", [] {}, true, runtime},
        {"no runtime folder set", [] {}, false, ours},
        {"a runtime folder that is missing", [&] { std::filesystem::remove(runtime); }, true, ours},
        {"a runtime folder that is a file",
         [&] {
             std::filesystem::remove(runtime);
             folder.write("runtime", "");
         },
         true, ours},
        {"a runtime folder we cannot write in", [&] { ::chmod(runtime.c_str(), 0500); }, true,
         unwritable},
        {"a runtime folder that is a link",
         [&] {
             std::filesystem::rename(runtime, folder / "real-runtime");
             std::filesystem::create_directory_symlink(folder / "real-runtime", runtime);
         },
         true, ours},
        {"a shared runtime folder with another user's lock",
         [&] {
             ::chmod(runtime.c_str(), 01777);
             makeOthers(folder.write("runtime/lumaret.lock", ""), 0444);
         },
         true, ours},
        {"another user's folder at our name in the temporary folder",
         [&] {
             std::filesystem::create_directory(ours);
             makeOthers(ours, 0755);
         },
         false, cache},
        {"a link at our name in the temporary folder",
         [&] {
             std::filesystem::create_directory(folder / "elsewhere");
             ::chmod((folder / "elsewhere").c_str(), 0700);
             std::filesystem::create_directory_symlink(folder / "elsewhere", ours);
         },
         false, cache},
    };
    // Each case starts from a fresh tree: a runtime folder at 0700, a temporary folder that is
    // sticky and world-writable, an empty home; the case then alters it, and XDG_CACHE_HOME is
    // unset so the cache fallback lies under HOME.
    for (const auto& c : cases) {
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        std::filesystem::create_directories(temporary);
        ::chmod(temporary.c_str(), 01777);
        std::filesystem::create_directories(home);
        c.make();
        ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR",
                                        c.runtimeSet ? runtime.c_str() : nullptr);
        ScopedEnvironment temporaryFolder("TMPDIR", temporary);
        ScopedEnvironment homeFolder("HOME", home);
        ScopedEnvironment cacheFolder("XDG_CACHE_HOME", nullptr);

        PrivateFolder chosen = SingleInstance::defaultFolder();
        EXPECT_EQ(chosen.path(), c.expected) << c.what;
        struct stat info {};
        ASSERT_EQ(::lstat(c.expected.c_str(), &info), 0) << c.what;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << c.what;
        EXPECT_EQ(info.st_uid, ::getuid()) << c.what;
        // A runtime folder that is used keeps its own mode, even 0500 when root takes it, while a
        // folder the code made itself must be 0700.
        if (c.expected != runtime) {
            EXPECT_EQ(info.st_mode & 07777, 0700u) << c.what;
        }

        SingleInstance first(std::move(chosen));
        // Both launches work out the folder on their own, so the same choice must come out twice
        // for the later one to reach the first.
        SingleInstance later(SingleInstance::defaultFolder());
        EXPECT_EQ(first.claim(), Launch::first) << c.what;
        first.serve([](const ReopenRequest&) {});
        EXPECT_EQ(whileServing([&] { return later.claim(); }), Launch::handedOver) << c.what;
    }
}

// Without a runtime folder, the temporary folder the lock goes in is always
// absolute: a TMPDIR that names no folder by an absolute path is passed over
// for /tmp, as the C library does, and never taken beside the working folder.
TEST_F(SingleInstanceTest, TheTemporaryFolderIsAlwaysAnAbsoluteFolder) {
    const std::string valid = folder / "tmp";
    // A name whose bytes are not valid UTF-8 must still be used as it is.
    const std::string notUTF8 = folder / "tmp-\xff\xfe";
    std::filesystem::create_directories(valid);
    std::filesystem::create_directories(notUTF8);
    std::filesystem::create_directories(folder / "relative");
    std::filesystem::create_directories(folder / "home");
    const std::string file = folder.write("a-file", "");
    const std::string trailingSlash = valid + "//";
    // A relative name that does name a folder from here.
    struct WorkingFolder {
        std::filesystem::path before = std::filesystem::current_path();
        ~WorkingFolder() { std::filesystem::current_path(before); }
    } workingFolder;
    // From the scratch folder "relative" names a real folder, so that case is refused for being
    // relative, not for being missing; WorkingFolder restores the working folder on leaving, even
    // after a failed assertion.
    std::filesystem::current_path(folder.path());
    const struct {
        const char* what;
        const char* tmpdir;
        std::string expected;
        bool passedOver;
    } cases[] = {
        {"unset", nullptr, "/tmp", false},
        {"empty", "", "/tmp", false},
        {"missing", "/nonexistent/tmp", "/tmp", true},
        {"relative", "relative", "/tmp", true},
        {"not UTF-8 and missing", "/nonexistent/\xff\xfe", "/tmp", true},
        {"a file, not a folder", file.c_str(), "/tmp", true},
        {"valid", valid.c_str(), valid, false},
        {"valid, with a trailing slash", trailingSlash.c_str(), valid, false},
        {"valid though not UTF-8", notUTF8.c_str(), notUTF8, false},
    };
    for (const auto& c : cases) {
        ScopedEnvironment temporaryFolder("TMPDIR", c.tmpdir);
        std::string passedOver;
        EXPECT_EQ(SingleInstance::temporaryFolder(&passedOver), c.expected) << c.what;
        // passedOver holds a reason only when a set, non-empty TMPDIR is rejected; a trailing "//"
        // is still taken as valid.
        EXPECT_EQ(!passedOver.empty(), c.passedOver) << c.what << ": " << passedOver;

        ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", nullptr);
        ScopedEnvironment homeFolder("HOME", folder / "home");
        ScopedEnvironment cacheFolder("XDG_CACHE_HOME", nullptr);
        ScopedLogCapture log;
        const PrivateFolder chosen = SingleInstance::defaultFolder();
        ASSERT_TRUE(chosen.isOpen()) << c.what;
        // /tmp's lumaret-<uid> is another user's where they took the name
        // first: then the cache folder, also absolute.
        const std::string ours = c.expected + "/lumaret-" + std::to_string(::getuid());
        EXPECT_TRUE(chosen.path() == ours || chosen.path() == folder / "home/.cache/lumaret")
            << c.what << ": " << chosen.path();
        // Exactly one log line, whichever folder was chosen.
        ASSERT_EQ(log.messages().size(), 1u) << c.what;
        // The log says why TMPDIR was passed over.
        EXPECT_EQ(log.messages()[0].find("TMPDIR ") != std::string::npos, c.passedOver)
            << log.messages()[0];
    }
}

TEST_F(SingleInstanceTest, WithNoFolderOfOursEveryLaunchRunsAndOneLineSaysSo) {
    const std::string temporary = folder / "tmp";
    std::filesystem::create_directories(temporary);
    const std::string ours = temporary + "/lumaret-" + std::to_string(::getuid());
    // Our name in the temporary folder is a link, and with HOME unset there is no cache fallback
    // either, so defaultFolder gives a folder that is not open and one line lists every reason.
    std::filesystem::create_directory_symlink(folder.path(), ours);
    ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", nullptr);
    ScopedEnvironment temporaryFolder("TMPDIR", temporary);
    ScopedEnvironment homeFolder("HOME", nullptr);
    ScopedEnvironment cacheFolder("XDG_CACHE_HOME", nullptr);
    ScopedLogCapture log;

    EXPECT_FALSE(SingleInstance::defaultFolder().isOpen());
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0], "no private folder for the single-instance lock (no runtime "
                                 "folder is set; " +
                                     ours +
                                     " is a link; no home folder is set): a later launch runs a "
                                     "second Lumaret");

    // Without a name there is nothing to find and nothing to listen on.
    SingleInstance none{QString()};
    // An empty socket name still lets the launch run, but it finds nobody and listens nowhere.
    EXPECT_EQ(none.claim(), SingleInstance::Launch::first);
    EXPECT_EQ(none.notifyRunning(), Answer::nobody);
    EXPECT_FALSE(none.listen([](const ReopenRequest&) {}));
}

} // namespace
} // namespace lumaret
