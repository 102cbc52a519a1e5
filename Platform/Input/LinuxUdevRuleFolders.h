#pragma once

#include "Platform/Input/UdevRuleFolders.h"

#include <string>
#include <vector>

namespace lumaret {

// udev's rule folders on this machine. A file in an earlier folder hides one
// of the same name in a later one, as udev does: an empty file or a link to
// /dev/null there masks the rule.
class LinuxUdevRuleFolders final : public UdevRuleFolders {
public:
    // `folders` in udev's order, the administrator's first.
    explicit LinuxUdevRuleFolders(std::vector<std::string> folders);

    // The folders udev reads, in its order: /etc, /run, /usr/local/lib,
    // /usr/lib and /lib's rules.d. No other folder counts, not even where
    // this installation put its copy (a prefix such as ~/.local): udev never
    // reads it, and a rule there grants nothing.
    static std::vector<std::string> systemFolders();

    bool installed(std::string_view rule) const override;
    const std::vector<std::string>& folders() const { return folders_; }

private:
    std::vector<std::string> folders_;
};

} // namespace lumaret
