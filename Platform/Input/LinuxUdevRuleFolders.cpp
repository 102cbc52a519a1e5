#include "Platform/Input/LinuxUdevRuleFolders.h"

#include <sys/stat.h>

namespace lumaret {

LinuxUdevRuleFolders::LinuxUdevRuleFolders(std::vector<std::string> folders)
    : folders_(std::move(folders)) {}

std::vector<std::string> LinuxUdevRuleFolders::systemFolders() {
    return {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d",
            "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
}

bool LinuxUdevRuleFolders::installed(std::string_view rule) const {
    // A name with a slash would reach outside the folders.
    if (rule.empty() || rule.find('/') != std::string_view::npos)
        return false;
    for (const std::string& folder : folders_) {
        const std::string path = folder + "/" + std::string(rule);
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0)
            continue;
        // The first file of that name is the one udev reads: a dangling link,
        // an empty file or a link to /dev/null is no rule, and hides the rest.
        struct stat target {};
        return ::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode) && target.st_size > 0;
    }
    return false;
}

} // namespace lumaret
