#pragma once

#include "App/UI/Panel/PanelPage.h"

#include <map>

namespace lumaret {

// Measured page heights on their way up to the panel root: page to height in
// whole pixels. Two reports for the same page combine to the larger height.
struct HeightKey {
    using Value = std::map<PanelPage, double>;

    static void reduce(Value& value, const Value& next) {
        for (const auto& [page, height] : next) {
            auto [at, inserted] = value.emplace(page, height);
            if (!inserted && height > at->second)
                at->second = height;
        }
    }
};

} // namespace lumaret
