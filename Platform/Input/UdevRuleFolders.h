#pragma once

#include <string_view>

namespace lumaret {

// The folders udev reads its rules from, asked whether a rule file of ours is
// installed in one of them. The Linux folders are looked at afresh at every
// call; tests install a FakeUdevRuleFolders.
class UdevRuleFolders {
public:
    virtual ~UdevRuleFolders() = default;

    // Whether udev would read a rule file named `rule` (such as
    // "70-lumaret-uinput.rules"): one of that name that no earlier folder
    // masks.
    virtual bool installed(std::string_view rule) const = 0;
};

} // namespace lumaret
