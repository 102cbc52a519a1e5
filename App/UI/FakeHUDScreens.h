#pragma once

#include "App/UI/HUDScreens.h"

#include <map>

namespace lumaret {

// Test double: the pointer's screen and the displays' screens a test sets.
class FakeHUDScreens final : public HUDScreens {
public:
    std::optional<HUDScreen> screenWithPointer() const override { return pointerScreen; }
    std::optional<HUDScreen> screen(std::uint32_t displayID) const override {
        const auto found = displays.find(displayID);
        if (found == displays.end())
            return std::nullopt;
        return found->second;
    }

    std::optional<HUDScreen> pointerScreen;
    std::map<std::uint32_t, HUDScreen> displays;
};

} // namespace lumaret
