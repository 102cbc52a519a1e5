/*
 * Tests that a Published value passes every set to its subscribers, even a repeated equal value,
 * for as long as a Subscription, moved or not, stays alive. They also test that a Signal skips a
 * callback cancelled earlier in the same send, and that a Subscription can still be cancelled
 * after its Signal is gone.
 */
#include "Kit/Published.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lumaret {
namespace {

TEST(Published, AnnouncesEveryAssignmentUntilTheSubscriptionEnds) {
    Published<int> value(1);
    std::vector<int> seen;
    {
        Subscription subscription = value.subscribe([&](const int& v) { seen.push_back(v); });
        value.set(2);
        // Setting an equal value again is still announced, as the expected 2, 2 shows.
        value.set(2);
        Subscription moved = std::move(subscription);
        value.set(3);
    }
    // Both subscriptions have been destroyed here, so 4 is stored but nobody sees it.
    value.set(4);
    EXPECT_EQ(seen, (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(value.value(), 4);
}

TEST(Signal, ACallbackCancelledDuringASendIsNotCalled) {
    Signal<> signal;
    int first = 0;
    int second = 0;
    std::optional<Subscription> later;
    Subscription a = signal.subscribe([&] {
        ++first;
        // Resetting the optional destroys the second subscription before the send reaches its
        // callback.
        later.reset();
    });
    later.emplace(signal.subscribe([&] { ++second; }));
    signal.send();
    signal.send();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(signal.subscriberCount(), 1u);
}

TEST(Signal, ASubscriptionMayOutliveItsSignal) {
    Subscription subscription;
    {
        Signal<int> signal;
        subscription = signal.subscribe([](int) {});
    }
    // The Signal is already destroyed here, so cancel must work without it.
    subscription.cancel();
    EXPECT_FALSE(subscription.isActive());
}

} // namespace
} // namespace lumaret
