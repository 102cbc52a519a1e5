#include "Platform/Ipc/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace lumaret {

PrivateFolder::~PrivateFolder() {
    if (fd_ >= 0)
        ::close(fd_);
}

PrivateFolder::PrivateFolder(PrivateFolder&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)),
      problem_(std::move(other.problem_)) {}

PrivateFolder& PrivateFolder::operator=(PrivateFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        problem_ = std::move(other.problem_);
    }
    return *this;
}

PrivateFolder PrivateFolder::opened(const std::string& folder) {
    PrivateFolder result;
    result.path_ = folder;
    // O_PATH: nothing is read through it, so a folder that cannot be listed
    // still opens. A link at the name is never followed, whatever it points at.
    result.fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (result.fd_ >= 0)
        return result;
    const int error = errno;
    // Only the words for the log come from the name again.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
        result.problem_ = "is a link";
    else if (error == ENOENT)
        result.problem_ = "does not exist";
    else if (error == ENOTDIR)
        result.problem_ = "is not a folder";
    else
        result.problem_ = std::strerror(error);
    return result;
}

std::string PrivateFolder::checkedProblem() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        return std::strerror(errno);
    if (!S_ISDIR(info.st_mode))
        return "is not a folder";
    if (info.st_uid != ::getuid())
        return "belongs to another user";
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        char mode[48];
        std::snprintf(mode, sizeof mode, "is open to others (mode %04o)",
                      static_cast<unsigned>(info.st_mode & 07777));
        return mode;
    }
    if (::faccessat(fd_, ".", W_OK | X_OK, 0) != 0)
        return std::string("cannot be written: ") + std::strerror(errno);
    return {};
}

PrivateFolder PrivateFolder::openAsGiven(const std::string& folder) {
    return opened(folder);
}

PrivateFolder PrivateFolder::checked(PrivateFolder folder) {
    if (!folder.isOpen())
        return folder;
    if (std::string problem = folder.checkedProblem(); !problem.empty()) {
        ::close(std::exchange(folder.fd_, -1));
        folder.problem_ = std::move(problem);
    }
    return folder;
}

PrivateFolder PrivateFolder::open(const std::string& folder) {
    return checked(opened(folder));
}

PrivateFolder PrivateFolder::make(const std::string& folder) {
    const bool made = ::mkdir(folder.c_str(), 0700) == 0;
    if (!made && errno != EEXIST) {
        PrivateFolder failed;
        failed.path_ = folder;
        failed.problem_ = std::string("cannot be created: ") + std::strerror(errno);
        return failed;
    }
    PrivateFolder result = opened(folder);
    struct stat info {};
    // The umask may have taken bits the owner needs. Set through the
    // descriptor, and only on a folder of ours: should another have taken the
    // name since, it is left as it is (and refused below).
    if (made && result.isOpen() && ::fstat(result.fd_, &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid())
        ::fchmodat(result.fd_, ".", 0700, 0);
    return checked(std::move(result));
}

std::string PrivateFolder::pathThroughDescriptor(std::string_view name) const {
    std::string path = "/proc/self/fd/" + std::to_string(fd_) + "/";
    path.append(name);
    return path;
}

} // namespace lumaret
