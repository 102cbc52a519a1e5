#pragma once

#include "Platform/Compositing/ScreenCompositing.h"

namespace lumaret {

// Test double: composites as a test says; every change is announced.
class FakeScreenCompositing final : public ScreenCompositing {
public:
    explicit FakeScreenCompositing(bool compositing = true) : compositing_(compositing) {}

    bool isCompositing() const override { return compositing_; }
    void set(bool compositing) {
        if (compositing == compositing_)
            return;
        compositing_ = compositing;
        notifyChanged();
    }

private:
    bool compositing_;
};

} // namespace lumaret
