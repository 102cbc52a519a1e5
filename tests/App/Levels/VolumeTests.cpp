/*
 * Checks Volume's view of the default sink of the fake audio output. The device number reported is
 * the sink's index plus one, and zero means there is no output. Volume can be set only on a sink
 * that has channels, and the level is reported as the sink gives it.
 */
#include "App/System/Volume.h"

#include "Platform/Audio/FakeAudioOutput.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

class VolumeTest : public ::testing::Test {
protected:
    void SetUp() override { AudioOutput::setShared(output); }
    void TearDown() override { AudioOutput::setShared(nullptr); }
    std::shared_ptr<FakeAudioOutput> output = std::make_shared<FakeAudioOutput>();
};

// Index 0 gives device 1 and index 7 gives device 8.
TEST_F(VolumeTest, TheServersFirstSinkIsADevice) {
    output->setDefaultSink(DefaultSink{.index = 0, .name = "null", .channels = 2, .volume = 0.4});
    EXPECT_EQ(Volume::outputDevice(), 1u);
    EXPECT_TRUE(Volume::canSetVolume());
    EXPECT_TRUE(Volume::canMute());
    EXPECT_DOUBLE_EQ(Volume::level(), 0.4);
    output->setDefaultSink(DefaultSink{.index = 7, .channels = 1, .volume = 1.5});
    EXPECT_EQ(Volume::outputDevice(), 8u);
    EXPECT_DOUBLE_EQ(Volume::level(), 1.5); // over-amplified: the caller clamps
}

// With no default sink there is no device, nothing can be set and the level is 0. An index of
// 0xFFFFFFFF also yields device 0.
TEST_F(VolumeTest, NoOutputMeansNoDeviceAndNothingToSet) {
    EXPECT_EQ(Volume::outputDevice(), 0u);
    EXPECT_FALSE(Volume::canSetVolume());
    EXPECT_FALSE(Volume::canMute());
    EXPECT_EQ(Volume::level(), 0.0);
    output->setDefaultSink(DefaultSink{.index = 0xFFFFFFFF, .channels = 2, .volume = 1});
    EXPECT_EQ(Volume::outputDevice(), 0u);
}

// A sink with no channels still counts as a device and can be muted, but it has no volume to set
// and reports a level of 0.
TEST_F(VolumeTest, AnOutputWithoutChannelsHasNoVolume) {
    output->setDefaultSink(DefaultSink{.index = 3, .channels = 0, .volume = 0.7});
    EXPECT_EQ(Volume::outputDevice(), 4u);
    EXPECT_FALSE(Volume::canSetVolume());
    EXPECT_TRUE(Volume::canMute());
    EXPECT_EQ(Volume::level(), 0.0);
}

} // namespace
} // namespace lumaret
