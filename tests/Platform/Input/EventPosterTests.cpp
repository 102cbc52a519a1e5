#include "Platform/EventLog/EventLog.h"
#include "Platform/Input/EventPoster.h"
#include "Platform/Input/FakeEventPoster.h"
#include "Platform/Input/UinputEventPoster.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace lumaret {
namespace {

bool uinputWritable() {
    return ::access(UinputEventPoster::devicePath().c_str(), W_OK) == 0;
}

TEST(EventPoster, EffectLogGrantsPostingWithoutUinput) {
    char path[] = "/tmp/lumaret-effects-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EventLog::setShared(std::make_shared<EventLog>(path));
    EXPECT_TRUE(EventPoster::canPostEvents());
    EventLog::setShared(nullptr);
    EXPECT_EQ(EventPoster::canPostEvents(), uinputWritable());
    ::unlink(path);
}

TEST(EventPoster, WithoutUinputTheSharedPosterDropsEvents) {
    if (uinputWritable())
        GTEST_SKIP() << "/dev/uinput is writable here: the shared poster would make real devices";
    EventPoster::install(nullptr);
    EventPoster& poster = EventPoster::shared();
    EXPECT_NE(dynamic_cast<NullEventPoster*>(&poster), nullptr);
    poster.post(KeyboardEvent{124, true, 0});
    poster.post(ScrollWheelEvent{});
    EXPECT_EQ(UinputEventPoster::create(), nullptr);
}

TEST(EventPoster, InstalledPosterReceivesEvents) {
    auto fake = std::make_shared<FakeEventPoster>();
    {
        ScopedEventPoster scope(fake);
        EventPoster::shared().post(KeyboardEvent{48, true, 0x40000});
    }
    EXPECT_EQ(fake->eventsOf<KeyboardEvent>(), (std::vector<KeyboardEvent>{{48, true, 0x40000}}));
}

} // namespace
} // namespace lumaret
