/*
 * Tests AppInfo's lookup of an application's file path and icon by identifier against a fake
 * application directory that has its own clock and records every lookup. Each fixture installs the
 * fake and resets AppInfo's cache, and teardown undoes both, so no cached result passes from one
 * test to the next. The tests check that hits and misses are reused until thirty seconds have
 * passed. They also check that icons are cached per file path, so a moved application is looked up
 * again, that all missing applications share one generic icon, and that a returned icon is a copy.
 */
#include "App/System/AppInfo.h"
#include "Platform/Desktop/FakeApplicationDirectory.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

class AppInfoTest : public ::testing::Test {
protected:
    AppInfoTest() {
        // The fake maps an identifier to a path, and a path to an icon, so one application needs
        // an entry in both maps.
        directory->applications["org.example.Editor"] = "/apps/org.example.Editor.desktop";
        directory->icons["/apps/org.example.Editor.desktop"] = {"org.example.Editor"};
        ApplicationDirectory::install(directory);
        // The reset comes after the install so that no entry cached against an earlier directory
        // answers for this one.
        AppInfo::resetForTesting();
    }
    ~AppInfoTest() override {
        ApplicationDirectory::install(nullptr);
        AppInfo::resetForTesting();
    }

    std::shared_ptr<FakeApplicationDirectory> directory =
        std::make_shared<FakeApplicationDirectory>();
};

TEST_F(AppInfoTest, FindsAnInstalledApplicationAndItsIcon) {
    EXPECT_EQ(AppInfo::url("org.example.Editor"), "/apps/org.example.Editor.desktop");
    EXPECT_EQ(AppInfo::icon("org.example.Editor"), AppIcon{"org.example.Editor"});
}

// The miss at time 0 is reused at time 10, so there is only one lookup. At time 40 it has expired,
// so a second lookup finds the newly added path.
TEST_F(AppInfoTest, AMissIsReusedForThirtySeconds) {
    EXPECT_EQ(AppInfo::url("org.example.Missing"), std::nullopt);
    directory->advance(10);
    EXPECT_EQ(AppInfo::url("org.example.Missing"), std::nullopt);
    EXPECT_EQ(directory->urlLookups.size(), 1u);
    directory->advance(30);
    // The application is added only after the clock moves, so finding it proves the cached miss
    // was dropped and not just bypassed.
    directory->applications["org.example.Missing"] = "/apps/now-installed.desktop";
    EXPECT_EQ(AppInfo::url("org.example.Missing"), "/apps/now-installed.desktop");
    EXPECT_EQ(directory->urlLookups.size(), 2u);
}

// 29.999 seconds still reuses the entry. One more millisecond reaches exactly 30.000 and forces a
// new lookup, so the age limit includes its bound.
TEST_F(AppInfoTest, ALookupExpiresAtExactlyThirtySeconds) {
    AppInfo::url("org.example.Editor");
    directory->advance(29.999);
    AppInfo::url("org.example.Editor");
    EXPECT_EQ(directory->urlLookups.size(), 1u);
    directory->advance(0.001);
    AppInfo::url("org.example.Editor");
    EXPECT_EQ(directory->urlLookups.size(), 2u);
}

// The second missing identifier makes no new icon lookup, because both misses resolve to the same
// empty path.
TEST_F(AppInfoTest, MissingApplicationsShareTheGenericIcon) {
    EXPECT_EQ(AppInfo::icon("org.example.One"), AppIcon{"generic-application"});
    EXPECT_EQ(AppInfo::icon("org.example.Two"), AppIcon{"generic-application"});
    // One generic lookup, cached under the empty path.
    EXPECT_EQ(directory->iconLookups, std::vector<std::string>{""});
}

// At time 31 the path entry has expired, so the path is looked up again. The new path has no icon
// of its own in the fake, which gives "file-icon" and a second icon lookup.
TEST_F(AppInfoTest, IconsAreCachedByFileSoAMovedApplicationIsLookedUpAgain) {
    AppInfo::icon("org.example.Editor");
    AppInfo::icon("org.example.Editor");
    EXPECT_EQ(directory->iconLookups.size(), 1u);
    directory->advance(31);
    directory->applications["org.example.Editor"] = "/elsewhere/org.example.Editor.desktop";
    EXPECT_EQ(AppInfo::icon("org.example.Editor"), AppIcon{"file-icon"});
    EXPECT_EQ(directory->iconLookups.size(), 2u);
}

// Changing the caller's icon must leave the cached one as it was.
TEST_F(AppInfoTest, TheReturnedIconIsACopy) {
    AppIcon icon = AppInfo::icon("org.example.Editor");
    icon.name = "changed";
    EXPECT_EQ(AppInfo::icon("org.example.Editor"), AppIcon{"org.example.Editor"});
}

} // namespace
} // namespace lumaret
