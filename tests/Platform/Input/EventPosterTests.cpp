/*
 * Checks when EventPoster says events can be posted and which poster shared() hands out. A shared
 * EventLog allows posting without /dev/uinput, and LUMARET_DEVICE_ROOT moves where the uinput node
 * is looked for. An installed poster receives the posted events while it is in scope.
 */
#include "Platform/EventLog/EventLog.h"
#include "Platform/Input/EventPoster.h"
#include "Platform/Input/FakeEventPoster.h"
#include "Platform/Input/UinputEventPoster.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace lumaret {
namespace {

bool uinputWritable() {
    // True when the current user may write the uinput node.
    return ::access(UinputEventPoster::devicePath().c_str(), W_OK) == 0;
}

TEST(EventPoster, EffectLogGrantsPostingWithoutUinput) {
    char path[] = "/tmp/lumaret-effects-XXXXXX";
    // mkstemp creates the file with mode 0600 for this user, so the EventLog can open it.
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EventLog::setShared(std::make_shared<EventLog>(path));
    EXPECT_TRUE(EventPoster::canPostEvents());
    EventLog::setShared(nullptr);
    // Without the log, only uinput decides.
    EXPECT_EQ(EventPoster::canPostEvents(), uinputWritable());
    ::unlink(path);
}

// The fault: a missing node (the module not loaded) was reported as a missing rule.
TEST(EventPoster, AStandInFolderWithoutUinputSaysTheNodeIsMissing) {
    char folder[] = "/tmp/lumaret-dev-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    ::setenv("LUMARET_DEVICE_ROOT", folder, 1);
    EXPECT_EQ(EventPoster::access(), UinputAccess::missing);
    const std::string node = std::string(folder) + "/uinput";
    std::FILE* file = std::fopen(node.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    // Any writable file named uinput under the root counts.
    EXPECT_EQ(EventPoster::access(), UinputAccess::writable);
    EXPECT_TRUE(EventPoster::canPostEvents());
    ::unsetenv("LUMARET_DEVICE_ROOT");
    ::unlink(node.c_str());
    ::rmdir(folder);
}

TEST(EventPoster, WithoutUinputTheSharedPosterDropsEvents) {
    if (uinputWritable())
        GTEST_SKIP() << "/dev/uinput is writable here: the shared poster would make real devices";
    EventPoster::install(nullptr);
    // After install(nullptr), shared() falls back to a NullEventPoster when uinput cannot be
    // written, and posting to it simply does nothing.
    EventPoster& poster = EventPoster::shared();
    EXPECT_NE(dynamic_cast<NullEventPoster*>(&poster), nullptr);
    poster.post(KeyboardEvent{124, true, 0});
    poster.post(ScrollWheelEvent{});
    EXPECT_EQ(UinputEventPoster::create(), nullptr);
}

TEST(EventPoster, InstalledPosterReceivesEvents) {
    auto fake = std::make_shared<FakeEventPoster>();
    {
        // The fake is installed only for this block.
        ScopedEventPoster scope(fake);
        EventPoster::shared().post(KeyboardEvent{48, true, 0x40000});
    }
    EXPECT_EQ(fake->eventsOf<KeyboardEvent>(), (std::vector<KeyboardEvent>{{48, true, 0x40000}}));
}

} // namespace
} // namespace lumaret
