#pragma once

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace lumaret::testing {

// A Wayland desktop of the test's own: sway on wlroots' headless backend with
// the pixman renderer, no input devices, one 1280 x 800 output, and XWayland.
// Sway refuses to run as root, so under root it runs as the unprivileged
// user nobody, with a private folder (its runtime folder and home) owned by
// that user. Clients reach it through waylandDisplay() (an absolute socket
// path, so that they may keep runtime folders of their own) and, for X,
// xDisplay() (which admits the test's user: xhost, Debian package
// x11-xserver-utils). Stopped, and its folder removed, at the end.
class SwaySession {
public:
    static constexpr int width = 1280;
    static constexpr int height = 800;
    static constexpr uid_t unprivileged = 65534;

    static bool available() { return onPath("sway") && onPath("swaymsg") && onPath("xhost"); }
    static bool onPath(const std::string& tool) {
        std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
        for (std::string dir; std::getline(path, dir, ':');)
            if (::access((dir + "/" + tool).c_str(), X_OK) == 0)
                return true;
        return false;
    }

    // `config` adds lines to sway's configuration (window rules and such).
    explicit SwaySession(const std::vector<std::string>& config = {}) {
        char pattern[] = "/tmp/lumaret-sway-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder_ = pattern;
        {
            std::ofstream out(folder_ + "/config");
            out << "output HEADLESS-1 resolution " << width << "x" << height << "\n"
                << "xwayland enable\n"
                << "default_border none\n";
            for (const std::string& line : config)
                out << line << "\n";
            // XWayland admits only sway's user: let the test's user in too,
            // then write the display it serves for the test to read.
            const passwd* user = ::getpwuid(::geteuid());
            out << "exec sh -c 'xhost +si:localuser:" << (user ? user->pw_name : "root")
                << " >/dev/null; printf %s \"$DISPLAY\" > " << folder_ << "/x-display'\n";
        }
        const bool root = ::geteuid() == 0;
        if (root && !chownAll(unprivileged))
            return;
        ::chmod(folder_.c_str(), 0700);

        std::vector<std::string> argv;
        if (root)
            argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        argv.insert(argv.end(), {"sway", "-c", folder_ + "/config"});
        std::vector<std::string> env{
            "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
            "HOME=" + folder_, "XDG_RUNTIME_DIR=" + folder_, "XDG_CONFIG_HOME=" + folder_,
            "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
            // Clients it starts (foot) warn on screen under C.
            "LANG=C.UTF-8"};
        pid_ = spawn(argv, env, folder_ + "/sway.log");
        if (pid_ <= 0)
            return;
        ready_ = waitFor([this] { return findSockets(); }, std::chrono::seconds(15)) &&
                 waitFor([this] { return readXDisplay(); }, std::chrono::seconds(15));
    }
    ~SwaySession() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    bool isRunning() const { return ready_; }
    const std::string& folder() const { return folder_; }
    const std::string& waylandDisplay() const { return wayland_; }
    const std::string& ipcSocket() const { return ipc_; }
    const std::string& xDisplay() const { return x_; }
    // What sway printed, for a failure's message.
    std::string log() const { return read(folder_ + "/sway.log"); }

    // Runs a sway command (swaymsg); true when sway carried it out.
    bool command(const std::string& text) {
        const auto answer = message({"-t", "command", text});
        return answer && answer->is_array() && !answer->empty() &&
               answer->at(0).value("success", false);
    }
    // The tree of outputs, workspaces and windows (swaymsg -t get_tree).
    std::optional<nlohmann::json> tree() { return message({"-t", "get_tree"}); }

    // Every window (and container) of the tree, depth first.
    static std::vector<nlohmann::json> nodes(const nlohmann::json& tree) {
        std::vector<nlohmann::json> all;
        collect(tree, all);
        return all;
    }
    // The window with the keyboard focus; nothing when none has it.
    static std::optional<nlohmann::json> focused(const nlohmann::json& tree) {
        for (const nlohmann::json& node : nodes(tree))
            if (node.value("focused", false))
                return node;
        return std::nullopt;
    }

    // A screenshot of the whole output (grim, as PNG) into `path`.
    bool screenshot(const std::string& path) {
        return run({"grim", "-t", "png", path}, {"WAYLAND_DISPLAY=" + wayland_}) == 0;
    }

    // Runs a program to its end with the given environment added; its exit status.
    static int run(const std::vector<std::string>& argv, const std::vector<std::string>& extra,
                   std::string* output = nullptr) {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e)
            env.emplace_back(*e);
        env.insert(env.end(), extra.begin(), extra.end());
        char pattern[] = "/tmp/lumaret-sway-output-XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd < 0)
            return -1;
        ::close(fd);
        const pid_t pid = spawn(argv, env, pattern);
        int status = -1;
        if (pid > 0)
            ::waitpid(pid, &status, 0);
        if (output != nullptr)
            *output = read(pattern);
        ::unlink(pattern);
        return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    template <typename Condition>
    static bool waitFor(Condition done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return done();
    }

private:
    static pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       const std::string& output) {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = 0;
        const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return failed == 0 ? pid : -1;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void collect(const nlohmann::json& node, std::vector<nlohmann::json>& all) {
        all.push_back(node);
        for (const char* key : {"nodes", "floating_nodes"})
            if (node.contains(key))
                for (const nlohmann::json& child : node.at(key))
                    collect(child, all);
    }

    bool chownAll(uid_t user) {
        return ::chown(folder_.c_str(), user, user) == 0 &&
               ::chown((folder_ + "/config").c_str(), user, user) == 0;
    }
    bool findSockets() {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_socket())
                continue;
            if (name.rfind("wayland-", 0) == 0)
                wayland_ = entry.path().string();
            else if (name.rfind("sway-ipc.", 0) == 0)
                ipc_ = entry.path().string();
        }
        return !wayland_.empty() && !ipc_.empty();
    }
    bool readXDisplay() {
        x_ = read(folder_ + "/x-display");
        return !x_.empty();
    }
    std::optional<nlohmann::json> message(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv{"swaymsg", "-s", ipc_, "-r"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::string output;
        run(argv, {}, &output);
        auto parsed = nlohmann::json::parse(output, nullptr, false);
        if (parsed.is_discarded())
            return std::nullopt;
        return parsed;
    }

    std::string folder_;
    std::string wayland_;
    std::string ipc_;
    std::string x_;
    pid_t pid_ = 0;
    bool ready_ = false;
};

} // namespace lumaret::testing
