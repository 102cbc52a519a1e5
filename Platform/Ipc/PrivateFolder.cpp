#include "Platform/Ipc/PrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lumaret {

std::string privateFolderProblem(const std::string& folder) {
    struct stat info {};
    // lstat: a link is never followed, whatever it points at.
    if (::lstat(folder.c_str(), &info) != 0)
        return errno == ENOENT ? "does not exist" : std::strerror(errno);
    if (S_ISLNK(info.st_mode))
        return "is a link";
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
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return std::string("cannot be written: ") + std::strerror(errno);
    return {};
}

std::string makePrivateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The umask may have taken bits the owner needs; the folder is new and
        // ours, so it is set outright.
        struct stat info {};
        if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
            info.st_uid == ::getuid())
            ::chmod(folder.c_str(), 0700);
    } else if (errno != EEXIST) {
        return std::string("cannot be created: ") + std::strerror(errno);
    }
    return privateFolderProblem(folder);
}

} // namespace lumaret
