#pragma once

#include "Platform/Compositing/DisplayFlush.h"

#include <functional>

namespace lumaret {

// Test double: counts the flushes, and runs `onFlush` at each.
class FakeDisplayFlush final : public DisplayFlush {
public:
    void flush() override {
        ++flushes;
        if (onFlush)
            onFlush();
    }

    int flushes = 0;
    std::function<void()> onFlush;
};

} // namespace lumaret
