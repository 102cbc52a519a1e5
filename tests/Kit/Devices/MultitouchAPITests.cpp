/*
 * Tests how MultitouchAPI binds the multitouch library's entry points. fromSymbols looks names up
 * through a resolver, here the fake library's symbol function with some names hidden, and yields
 * nothing when a required name is missing. load() opens a library by path, and the shared instance
 * can be swapped for tests and restored. The fake is reset around every test so that hidden names
 * do not carry over.
 */
#include "Kit/Touch/MultitouchAPI.h"
#include "Platform/Multitouch/FakeMultitouch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lumaret {
namespace {

class MultitouchAPITest : public ::testing::Test {
protected:
    void SetUp() override { FakeMultitouch::instance().reset(); }
    void TearDown() override { FakeMultitouch::instance().reset(); }

    // Hides the given names from the fake's resolver, then binds the API through it.
    std::optional<MultitouchAPI> loadHiding(std::set<std::string> hidden) {
        FakeMultitouch::instance().hidden = std::move(hidden);
        return MultitouchAPI::fromSymbols(&FakeMultitouch::symbol);
    }
};

// The required names are the frame-callback registration, device start, and at least one of the
// two device-finding calls. The last row shows that stop, unregister and the device queries may
// all be missing.
TEST_F(MultitouchAPITest, RequiresRegisterStartAndAWayToFindDevices) {
    const struct {
        std::set<std::string> hidden;
        bool usable;
    } cases[] = {
        {{}, true},
        {{"MTRegisterContactFrameCallback"}, false},
        {{"MTDeviceStart"}, false},
        {{"MTDeviceCreateList", "MTDeviceCreateDefault"}, false},
        {{"MTDeviceCreateList"}, true},
        {{"MTDeviceCreateDefault"}, true},
        {{"MTDeviceStop", "MTUnregisterContactFrameCallback", "MTDeviceIsBuiltIn",
          "MTDeviceGetSensorSurfaceDimensions", "MTDeviceGetDeviceID", "MTDeviceGetFamilyID"},
         true},
    };
    for (const auto& c : cases) {
        std::string names;
        for (const auto& name : c.hidden)
            names += name + " ";
        EXPECT_EQ(loadHiding(c.hidden).has_value(), c.usable) << "hiding " << names;
    }
}

// A missing optional entry point leaves its member null instead of failing the load, while the
// names still present are bound.
TEST_F(MultitouchAPITest, MissingOptionalEntryPointsStayAbsent) {
    const auto api =
        loadHiding({"MTDeviceGetFamilyID", "MTDeviceStop", "MTNotificationPortCreate"});
    ASSERT_TRUE(api);
    EXPECT_EQ(api->familyID, nullptr);
    EXPECT_EQ(api->stop, nullptr);
    EXPECT_EQ(api->notificationPortCreate, nullptr);
    EXPECT_NE(api->deviceID, nullptr);
    EXPECT_NE(api->surfaceDimensions, nullptr);
    EXPECT_NE(api->listDevice, nullptr);
}

// A path that cannot be opened, including the empty one, gives no API.
TEST_F(MultitouchAPITest, ALibraryThatCannotBeOpenedIsUnusable) {
    EXPECT_FALSE(MultitouchAPI::load("/nonexistent/liblumaret-multitouch.so"));
    EXPECT_FALSE(MultitouchAPI::load(""));
}

TEST_F(MultitouchAPITest, TheLibraryPathIsAbsoluteAndFixed) {
    const std::string path = multitouchLibraryPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(path.ends_with("/liblumaret-multitouch.so"));
}

// setSharedForTesting(nullopt) makes shared() null. restoreSharedForTesting() ends the test so
// later tests get the real binding again.
TEST_F(MultitouchAPITest, TestsCanMakeTheLibraryUnusable) {
    MultitouchAPI::setSharedForTesting(std::nullopt);
    EXPECT_EQ(MultitouchAPI::shared(), nullptr);
    MultitouchAPI::setSharedForTesting(MultitouchAPI::fromSymbols(&FakeMultitouch::symbol));
    ASSERT_NE(MultitouchAPI::shared(), nullptr);
    EXPECT_NE(MultitouchAPI::shared()->start, nullptr);
    MultitouchAPI::restoreSharedForTesting();
}

} // namespace
} // namespace lumaret
