#pragma once

// What the device tests share: the monitor on a double of the multitouch
// library, and contact records to hand it.

#include "Kit/Touch/MultitouchAPI.h"
#include "Kit/Touch/TrackpadMonitor.h"
#include "Platform/Multitouch/ContactFrame.h"
#include "Platform/Multitouch/FakeMultitouch.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumaret {

// The process's monitor, set up on the double and left without devices,
// handler or observers afterwards.
class MonitorOnFake : public ::testing::Test {
protected:
    void SetUp() override {
        fake().reset();
        MultitouchAPI::setSharedForTesting(MultitouchAPI::fromSymbols(&FakeMultitouch::symbol));
        monitor().setOnFrame(nullptr);
    }
    void TearDown() override {
        for (int token : tokens_)
            monitor().removeFrameObserver(token);
        monitor().setOnFrame(nullptr);
        // Twice: the second stop releases the list that the first one retired.
        monitor().stop();
        monitor().stop();
        MultitouchAPI::restoreSharedForTesting();
        fake().reset();
    }

    static FakeMultitouch& fake() { return FakeMultitouch::instance(); }
    static TrackpadMonitor& monitor() { return TrackpadMonitor::shared(); }

    int observe(TrackpadMonitor::FrameHandler observer) {
        const int token = monitor().addFrameObserver(std::move(observer));
        tokens_.push_back(token);
        return token;
    }

private:
    std::vector<int> tokens_;
};

inline std::vector<unsigned char> wireOf(const std::vector<multitouch::ContactRecord>& records) {
    std::vector<unsigned char> wire;
    multitouch::encodeContactRecords(records, wire);
    return wire;
}

} // namespace lumaret
