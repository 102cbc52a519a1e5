#include "Platform/Audio/PulseAudioOutput.h"
#include "tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace lumaret {
namespace {

using namespace std::chrono_literals;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const auto end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Runs a program (no shell) with `environment` and waits for it; its exit
// status, or -1 when it did not run.
int run(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    for (const auto& e : environment)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    // Quiet: pactl prints what it loaded.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private PulseAudio server with one null sink named "test", in a folder of
// its own, as CI runs it.
class PulseServer {
public:
    // In `folder` when given (which is then left for the caller to remove).
    explicit PulseServer(std::string folder = {}) {
        char made[] = "/tmp/lumaret-pulse-XXXXXX";
        if (folder.empty() && ::mkdtemp(made) == nullptr)
            return;
        ownsFolder_ = folder.empty();
        folder_ = folder.empty() ? std::string(made) : folder;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (!entry.starts_with("XDG_RUNTIME_DIR=") && !entry.starts_with("HOME=") &&
                !entry.starts_with("PULSE_"))
                environment_.push_back(entry);
        }
        environment_.push_back("XDG_RUNTIME_DIR=" + folder_);
        environment_.push_back("HOME=" + folder_);
        // --daemonize returns once the server is up (or failed to come up).
        started_ =
            run({"pulseaudio", "--daemonize=yes", "--exit-idle-time=-1", "-n", "--log-level=error",
                 "--load=module-native-protocol-unix", "--load=module-null-sink sink_name=test"},
                environment_) == 0;
    }
    ~PulseServer() { stop(); }
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    bool started() const { return started_; }
    std::string address() const { return "unix:" + folder_ + "/pulse/native"; }
    // pactl against this server; its exit status.
    int pactl(std::vector<std::string> args) const {
        args.insert(args.begin(), {"pactl", "--server=" + address()});
        return run(args, environment_);
    }
    void stop() {
        if (started_) {
            started_ = false;
            // Only the server this object started, by the id it wrote down.
            const pid_t pid = serverPid();
            if (run({"pulseaudio", "--kill"}, environment_) != 0 && pid > 1)
                ::kill(pid, SIGTERM);
            // Its folder goes only once it is gone, or it leaves files behind.
            if (pid > 1)
                waitForExit(pid);
        }
        if (!folder_.empty() && ownsFolder_) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
        folder_.clear();
    }

private:
    pid_t serverPid() const {
        std::ifstream file(folder_ + "/pulse/pid");
        pid_t pid = 0;
        return file >> pid ? pid : 0;
    }
    // The daemon is no child of ours: watch for its process (or its zombie,
    // where nothing reaps it) instead of waiting for it.
    static void waitForExit(pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::kill(pid, 0) != 0)
                return;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            const auto close = line.rfind(')');
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z')
                return;
            std::this_thread::sleep_for(10ms);
        }
    }

    std::string folder_;
    std::vector<std::string> environment_;
    bool started_ = false;
    bool ownsFolder_ = true;
};

// Waits (up to 10 s) until `count` reaches `wanted`: the handler runs on the
// output's thread.
bool reaches(const std::atomic<int>& count, int wanted) {
    for (int i = 0; i < 1000 && count.load() < wanted; ++i)
        std::this_thread::sleep_for(10ms);
    return count.load() == wanted;
}

class PulseAudioOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!onPath("pulseaudio"))
            GTEST_SKIP() << "pulseaudio is not installed: install the pulseaudio and "
                            "pulseaudio-utils packages to test against a real server";
        server = std::make_unique<PulseServer>();
        if (!server->started())
            GTEST_SKIP() << "pulseaudio is installed but could not start a private server";
        output = std::make_unique<PulseAudioOutput>(server->address());
    }

    static constexpr auto timeout = 10s;
    std::unique_ptr<PulseServer> server;
    std::unique_ptr<PulseAudioOutput> output;
};

TEST_F(PulseAudioOutputTest, ReportsTheDefaultSink) {
    ASSERT_TRUE(output->waitFor([](const auto& sink) { return sink.has_value(); }, timeout));
    const auto sink = output->defaultSink();
    EXPECT_EQ(sink->name, "test");
    EXPECT_EQ(sink->channels, 2u);
    EXPECT_NEAR(sink->volume, 1.0, 1e-9);
}

TEST_F(PulseAudioOutputTest, FollowsVolumeChanges) {
    ASSERT_TRUE(output->waitFor([](const auto& sink) { return sink.has_value(); }, timeout));
    std::atomic<int> changes{0};
    output->setChangeHandler([&] { ++changes; });
    ASSERT_EQ(server->pactl({"set-sink-volume", "test", "50%"}), 0);
    EXPECT_TRUE(output->waitFor(
        [](const auto& sink) { return sink && std::abs(sink->volume - 0.5) < 0.001; }, timeout));
    // Announced once the snapshot holds it.
    EXPECT_TRUE(reaches(changes, 1));
    // Above 100 %, as the server allows: reported as it is.
    ASSERT_EQ(server->pactl({"set-sink-volume", "test", "150%"}), 0);
    EXPECT_TRUE(output->waitFor(
        [](const auto& sink) { return sink && std::abs(sink->volume - 1.5) < 0.001; }, timeout));
}

TEST_F(PulseAudioOutputTest, FollowsTheDefaultToAnotherSink) {
    ASSERT_TRUE(output->waitFor([](const auto& sink) { return sink.has_value(); }, timeout));
    const auto first = output->defaultSink()->index;
    ASSERT_EQ(server->pactl({"load-module", "module-null-sink", "sink_name=other"}), 0);
    ASSERT_EQ(server->pactl({"set-default-sink", "other"}), 0);
    ASSERT_TRUE(output->waitFor([](const auto& s) { return s && s->name == "other"; }, timeout));
    EXPECT_NE(output->defaultSink()->index, first);
    ASSERT_EQ(server->pactl({"set-default-sink", "test"}), 0);
    EXPECT_TRUE(output->waitFor([&](const auto& s) { return s && s->index == first; }, timeout));
}

TEST_F(PulseAudioOutputTest, ForgetsTheSinkWhenTheServerGoes) {
    ASSERT_TRUE(output->waitFor([](const auto& sink) { return sink.has_value(); }, timeout));
    server->stop();
    EXPECT_TRUE(output->waitFor([](const auto& sink) { return !sink.has_value(); }, timeout));
}

TEST(PulseAudioOutput, ASessionServerStartedLaterIsFoundWithoutASessionBus) {
    if (!onPath("pulseaudio"))
        GTEST_SKIP() << "pulseaudio is not installed";
    char made[] = "/tmp/lumaret-pulse-XXXXXX";
    ASSERT_NE(::mkdtemp(made), nullptr);
    const std::string runtime = made;
    {
        // The session as libpulse sees it: a runtime folder, and no bus to
        // hear of servers on.
        ScopedEnvironment runtimeFolder("XDG_RUNTIME_DIR", runtime.c_str());
        ScopedEnvironment home("HOME", runtime.c_str());
        ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
        ScopedEnvironment server("PULSE_SERVER", nullptr);
        ScopedEnvironment runtimePath("PULSE_RUNTIME_PATH", nullptr);
        PulseAudioOutput output;
        std::atomic<int> changes{0};
        output.setChangeHandler([&] { ++changes; });
        EXPECT_EQ(output.defaultSink(), std::nullopt);

        PulseServer later(runtime);
        if (!later.started())
            GTEST_SKIP() << "pulseaudio is installed but could not start a private server";
        EXPECT_TRUE(output.waitFor([](const auto& sink) { return sink.has_value(); }, 10s));
        // The first answer is announced: whoever reads the snapshot looks again.
        EXPECT_TRUE(reaches(changes, 1)) << changes.load();

        // And again after the server went and came back.
        later.stop();
        ASSERT_TRUE(output.waitFor([](const auto& sink) { return !sink.has_value(); }, 10s));
        EXPECT_TRUE(reaches(changes, 2)) << changes.load();
        PulseServer again(runtime);
        ASSERT_TRUE(again.started());
        EXPECT_TRUE(output.waitFor([](const auto& sink) { return sink.has_value(); }, 10s));
        EXPECT_TRUE(reaches(changes, 3)) << changes.load();
        output.setChangeHandler(nullptr);
    }
    std::error_code ignored;
    std::filesystem::remove_all(runtime, ignored);
}

TEST(PulseAudioOutput, WithoutAServerThereIsNoSink) {
    // Nothing to wait for: the snapshot stays empty and tearing down is prompt.
    PulseAudioOutput output("unix:/nonexistent/lumaret/native");
    EXPECT_EQ(output.defaultSink(), std::nullopt);
}

} // namespace
} // namespace lumaret
