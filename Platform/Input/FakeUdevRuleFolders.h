#pragma once

#include "Platform/Input/UdevRuleFolders.h"

#include <set>
#include <string>

namespace lumaret {

// Test double: the rules installed are those the test names; `asked` counts
// the questions.
class FakeUdevRuleFolders final : public UdevRuleFolders {
public:
    bool installed(std::string_view rule) const override {
        ++asked;
        return rules.contains(std::string(rule));
    }

    std::set<std::string> rules;
    mutable int asked = 0;
};

} // namespace lumaret
