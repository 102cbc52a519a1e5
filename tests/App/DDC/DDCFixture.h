/*
 * Shared setup for the display registry tests. It installs a fake sysfs tree with three
 * connectors, scripted fake I2C adapters, a fake sleeper and a main queue as the shared instances,
 * and TearDown clears them again. The registry runs its work on the separate DDC queue and reads
 * time from the main queue, so settle alternates between the two queues until both are idle. Tests
 * read results through the onChange count and the set values recorded among the adapters' writes.
 */
#pragma once

#include "App/System/DDCDisplays.h"
#include "DDCReplies.h"

#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/I2C/FakeI2CAdapters.h"
#include "Platform/I2C/FakeSleeper.h"
#include "Platform/Sysfs/FakeSysfsTree.h"

#include <gtest/gtest.h>

namespace lumaret::test {

// A laptop panel, a DisplayPort monitor that answers on i2c-7 (brightness 50
// of 100) and an HDMI monitor whose i2c-8 opens but never answers; a manual
// main queue and a manual DDC queue.
class DDCFixture : public ::testing::Test {
protected:
    void SetUp() override {
        tree.addConnector("card0-eDP-1", FakeEdid{.name = "Panel"}.bytes(), std::nullopt,
                          {"i2c-2"});
        tree.addConnector("card0-DP-1", FakeEdid{}.bytes(), "i2c-7");
        tree.addConnector("card0-HDMI-A-1", FakeEdid{.product = 7}.bytes(), "i2c-8");
        adapters->script("i2c-2", {});
        adapters->script("i2c-7", {});
        adapters->addReply("i2c-7", brightnessReply(50, 100));
        adapters->script("i2c-8", {.reads = false});
        DisplayDirectory::setShared(directory);
        I2CAdapters::setShared(adapters);
        Sleeper::setShared(sleeper);
        DispatchQueue::setMain(main);
        // Ids are asked of the directory that was just installed as shared, so they match what the
        // registry sees.
        panel = directory->idFor("card0-eDP-1");
        dp = directory->idFor("card0-DP-1");
        hdmi = directory->idFor("card0-HDMI-A-1");
        // Counts every change notification, so tests can compare it with the number of refreshes
        // and failures that should have been reported.
        registry->onChange = [this] {
            ++changes;
        };
    }
    void TearDown() override {
        // The registry is reset before the shared instances it was set up against are cleared.
        registry.reset();
        DispatchQueue::setMain(nullptr);
        DisplayDirectory::setShared(nullptr);
        I2CAdapters::setShared(nullptr);
        Sleeper::setShared(nullptr);
    }

    // Runs both queues until neither has anything due.
    void settle() {
        // The loop is needed because running one queue can post work to the other; the combined
        // count is zero only when a full pass of both queues ran nothing.
        while (ddc->runUntilIdle() + main->runUntilIdle() > 0) {
        }
    }
    void refreshed() {
        registry->refresh();
        settle();
    }
    std::vector<int> writtenValues() const {
        std::vector<int> values;
        for (const auto& w : adapters->writes())
            if (setValue(w.bytes) >= 0)
                values.push_back(setValue(w.bytes));
        return values;
    }

    FakeSysfsTree tree;
    std::shared_ptr<DisplayDirectory> directory = std::make_shared<DisplayDirectory>();
    std::shared_ptr<FakeSleeper> sleeper = std::make_shared<FakeSleeper>();
    std::shared_ptr<FakeI2CAdapters> adapters = std::make_shared<FakeI2CAdapters>(sleeper);
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    std::shared_ptr<ManualQueue> ddc = std::make_shared<ManualQueue>();
    std::shared_ptr<DDCDisplays> registry =
        std::make_shared<DDCDisplays>(ddc, [m = main.get()] { return m->now(); });
    // Filled in SetUp from the directory's ids for the three connectors.
    std::uint32_t panel = 0;
    std::uint32_t dp = 0;
    std::uint32_t hdmi = 0;
    int changes = 0;
};

} // namespace lumaret::test
