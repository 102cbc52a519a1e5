#pragma once

#include "Platform/Screens/ScreenList.h"

namespace lumaret {

// Test double: the screens and pointer a test sets.
class FakeScreenList final : public ScreenList {
public:
    std::vector<ScreenInfo> screens() const override { return screens_; }
    std::optional<ScreenPoint> pointer() const override { return pointer_; }

    void setScreens(std::vector<ScreenInfo> screens) { screens_ = std::move(screens); }
    void setPointer(std::optional<ScreenPoint> pointer) { pointer_ = pointer; }

private:
    std::vector<ScreenInfo> screens_;
    std::optional<ScreenPoint> pointer_;
};

} // namespace lumaret
