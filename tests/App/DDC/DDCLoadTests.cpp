#include "DDCFixture.h"

#include <algorithm>

namespace lumaret {
namespace {

using namespace std::chrono_literals;

// A slide that changes the level 100 times in one second, against a monitor
// whose every I2C write takes 50 ms. Virtual time: every pause of the DDC queue
// lets the main queue run what falls due meanwhile, as the two threads would.
class DDCLoadTest : public test::DDCFixture {
protected:
    void SetUp() override {
        sleeper = std::make_shared<FakeSleeper>();
        adapters = std::make_shared<FakeI2CAdapters>(sleeper, 50ms);
        DDCFixture::SetUp();
        refreshed();
        adapters->clear();
        sleeper->setOnSleep([this](Sleeper::Clock::duration d) { main->advance(seconds(d)); });
    }
    static double seconds(Sleeper::Clock::duration d) {
        return std::chrono::duration<double>(d).count();
    }
    // Time that passes while the DDC queue is idle.
    void idle(Sleeper::Clock::duration d) {
        sleeper->advance(d);
        main->advance(seconds(d));
    }
};

TEST_F(DDCLoadTest, WritesOnlyTheFirstAndTheNewestValuesAndAtMostTwentyMessagesASecond) {
    const auto start = sleeper->now();
    std::vector<std::pair<Sleeper::Clock::time_point, int>> submitted;
    for (int i = 0; i < 100; ++i) {
        main->asyncAfter(i * 0.010, [this, i, &submitted] {
            submitted.emplace_back(sleeper->now(), i + 1);
            registry->set((i + 1) / 100.0, dp);
        });
    }
    while (main->pendingCount() > 0 || ddc->pendingCount() > 0) {
        if (ddc->runUntilIdle() == 0)
            idle(1ms);
    }
    ASSERT_EQ(submitted.size(), 100u);
    EXPECT_LT(submitted.back().first - start, 1s);

    const auto messages = adapters->writes();
    ASSERT_FALSE(messages.empty());
    ASSERT_EQ(messages.size() % 2, 0u); // every value goes out in two passes
    const auto newestAt = [&](Sleeper::Clock::time_point t) {
        int newest = 0;
        for (const auto& [at, value] : submitted)
            if (at <= t)
                newest = value;
        return newest;
    };

    std::vector<int> values;
    for (std::size_t i = 0; i < messages.size(); i += 2) {
        const int value = test::setValue(messages[i].bytes);
        EXPECT_EQ(test::setValue(messages[i + 1].bytes), value);
        if (i == 0) {
            EXPECT_EQ(value, 1); // the first change goes out at once
        } else {
            // The writer took the newest value the moment the previous write ended.
            const auto previousEnd = messages[i - 1].at + 50ms;
            EXPECT_EQ(value, newestAt(previousEnd)) << "write " << i / 2;
        }
        values.push_back(value);
    }
    EXPECT_EQ(values.back(), 100);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_LE(values.size(), 10u);

    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(messages[i].at - messages[i - 1].at, 50ms);
        }
        const auto inOneSecond =
            std::count_if(messages.begin() + static_cast<std::ptrdiff_t>(i), messages.end(),
                          [&](const auto& m) { return m.at - messages[i].at < 1s; });
        EXPECT_LE(inOneSecond, 20);
    }
}

} // namespace
} // namespace lumaret
