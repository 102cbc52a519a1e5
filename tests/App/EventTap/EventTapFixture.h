#pragma once

#include "App/System/CursorVisibility.h"
#include "App/System/EventTap.h"
#include "App/System/PointerFreeze.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Log/CapturingLogSink.h"
#include "Platform/Pointer/FakePointerSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumaret::test {

// A pointer double, a manual main queue, a captured log, a pointer freeze of
// the test's own and a tap on a clock the test sets (seconds of uptime).
class EventTapFixture : public ::testing::Test {
protected:
    void SetUp() override {
        DispatchQueue::setMain(main);
        CursorVisibility::hidden = false;
        CursorVisibility::allowed = false;
    }
    void TearDown() override {
        tap.reset();
        DispatchQueue::setMain(nullptr);
    }

    // Installs the tap and waits until its thread runs the double's loop.
    std::shared_ptr<FakePointerTap> installed() {
        EXPECT_TRUE(tap->install());
        auto port = pointer->lastTap();
        EXPECT_NE(port, nullptr);
        if (port) {
            EXPECT_TRUE(port->waitUntilRunning());
        }
        return port;
    }

    std::shared_ptr<FakePointerSystem> pointer = std::make_shared<FakePointerSystem>();
    ScopedPointerSystem scopedPointer{pointer};
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    ScopedLogCapture logs;
    PointerFreeze freeze;
    double now = 100.0;
    std::unique_ptr<EventTap> tap = std::make_unique<EventTap>(freeze, [this] { return now; });
};

} // namespace lumaret::test
