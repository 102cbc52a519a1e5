#include "Platform/Audio/ServerSocketWatch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace lumaret {

namespace {

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : "";
}

} // namespace

ServerSocketWatch::ServerSocketWatch(std::string socketPath)
    : socketPath_(std::move(socketPath)), folder_(parentOf(socketPath_)) {
    if (socketPath_.empty())
        return;
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    watchFolders();
}

ServerSocketWatch::~ServerSocketWatch() {
    if (fd_ >= 0)
        ::close(fd_);
}

void ServerSocketWatch::watchFolders() {
    if (fd_ < 0)
        return;
    // Only the two folders, and only for names appearing in them. The parent
    // tells when the folder comes; the folder, when the socket does. Adding a
    // watch again only refreshes it.
    constexpr std::uint32_t appearing = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;
    ::inotify_add_watch(fd_, parentOf(folder_).c_str(), appearing);
    ::inotify_add_watch(fd_, folder_.c_str(), appearing);
}

bool ServerSocketWatch::takeChanges() {
    if (fd_ >= 0) {
        alignas(inotify_event) char buffer[4096];
        while (::read(fd_, buffer, sizeof buffer) > 0) {
        }
        // The folder may be new (or made anew): watch it.
        watchFolders();
    }
    return socketExists();
}

bool ServerSocketWatch::socketExists() const {
    struct stat info {};
    return !socketPath_.empty() && ::stat(socketPath_.c_str(), &info) == 0 &&
           S_ISSOCK(info.st_mode);
}

std::string ServerSocketWatch::sessionSocketPath() {
    if (const std::string runtime = absoluteVariable("PULSE_RUNTIME_PATH"); !runtime.empty())
        return runtime + "/native";
    if (const std::string runtime = absoluteVariable("XDG_RUNTIME_DIR"); !runtime.empty())
        return runtime + "/pulse/native";
    return {};
}

} // namespace lumaret
