/*
 * Opens the shortcuts folder once as a directory descriptor without following a link, and answers
 * every later question relative to that descriptor rather than the path. The constructor records
 * whether the folder is ok, missing or unsafe, and each query refuses everything unless it is ok.
 * isRunnable checks a name without following a link. openRunnable opens the file with O_PATH and
 * checks the opened file itself. names reads the entries and keeps those that isRunnable accepts.
 */
#include "ShortcutsFolder.h"

#include "Kit/Text/UTF8.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace lumaret::shortcuts {

namespace {

bool isLineBreak(std::string_view sequence) {
    static constexpr std::string_view breaks[] = {"\n",       "\v",           "\f",          "\r",
                                                  "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    return std::find(std::begin(breaks), std::end(breaks), sequence) != std::end(breaks);
}

bool isPrivateToUser(const struct stat& st) {
    // Only the real user's ownership and the group and other write bits count here; the owner's
    // own write bit is allowed.
    return st.st_uid == ::getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

bool isAcceptableName(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos ||
        name.find("..") != std::string_view::npos)
        return false;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = utf8SequenceLength(name, i);
        // A sequence length of 0 is refused; this also keeps the loop from standing still.
        if (length == 0 || isLineBreak(name.substr(i, length)))
            return false;
        i += length;
    }
    return true;
}

ShortcutsFolder::ShortcutsFolder(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) {
        // Only ENOENT counts as missing. A symbolic link (O_NOFOLLOW), a non-directory, or any
        // other open failure makes the folder unsafe.
        state_ = errno == ENOENT ? State::missing : State::unsafe;
        return;
    }
    struct stat st {};
    state_ = ::fstat(fd_, &st) == 0 && isPrivateToUser(st) ? State::ok : State::unsafe;
}

ShortcutsFolder::~ShortcutsFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool ShortcutsFolder::isRunnable(const std::string& name) const {
    if (state_ != State::ok || !isAcceptableName(name))
        return false;
    struct stat st {};
    // With AT_SYMLINK_NOFOLLOW, a link is judged as itself; since it is not a regular file, it is
    // refused.
    if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return S_ISREG(st.st_mode) && isPrivateToUser(st) && (st.st_mode & S_IXUSR) != 0;
}

int ShortcutsFolder::openRunnable(const std::string& name) const {
    if (state_ != State::ok || !isAcceptableName(name))
        return -1;
    const int fd = ::openat(fd_, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !isPrivateToUser(st) ||
        (st.st_mode & S_IXUSR) == 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::vector<std::string> ShortcutsFolder::names() const {
    std::vector<std::string> out;
    if (state_ != State::ok)
        return out;
    // fdopendir takes ownership of the descriptor it is given, so a fresh one is opened on "." and
    // closedir leaves fd_ open.
    const int listing = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return out;
    DIR* dir = ::fdopendir(listing);
    if (dir == nullptr) {
        ::close(listing);
        return out;
    }
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        // The "." and ".." entries and any hidden names fail isAcceptableName inside isRunnable.
        if (isRunnable(name))
            out.push_back(std::move(name));
    }
    ::closedir(dir);
    // readdir returns entries in no set order, so sorting gives a stable byte-wise list.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace lumaret::shortcuts
