/*
 * Tests FrontmostApp, which follows the identifier of the frontmost application from the installed
 * ActiveApplication source and reports changes through onChange. The fixture installs a fake
 * source with an editor in front and a manual main queue. Activations the fake reports land only
 * when the queue is run, so each test decides when they arrive. The tests check the value read at
 * construction, that repeated activations are reported once, that an application without an
 * identifier counts as none, that start must come first and counts once, and that stopping the
 * worker threads ends the watch and releases the source for good.
 */
#include "App/System/FrontmostApp.h"
#include "App/System/WorkerThreads.h"
#include "Platform/Desktop/FakeActiveApplication.h"
#include "Platform/Dispatch/ManualQueue.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

using Changes = std::vector<std::optional<std::string>>;

class FrontmostAppTest : public ::testing::Test {
protected:
    FrontmostAppTest() {
        // The source is set up before anything is constructed, because construction already reads
        // the frontmost identifier.
        source->frontmost = "org.example.Editor";
        ActiveApplication::install(source);
        DispatchQueue::setMain(main);
    }
    ~FrontmostAppTest() override {
        ActiveApplication::install(nullptr);
        DispatchQueue::setMain(nullptr);
    }

    // onChange is set before start so that no report can come before the handler exists.
    std::unique_ptr<FrontmostApp> started() {
        auto app = std::make_unique<FrontmostApp>();
        app->onChange = [this](const std::optional<std::string>& id) {
            changes.push_back(id);
        };
        app->start();
        return app;
    }

    std::shared_ptr<FakeActiveApplication> source = std::make_shared<FakeActiveApplication>();
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    Changes changes;
};

TEST_F(FrontmostAppTest, StartsWithTheApplicationInFront) {
    // There is no start here, yet the value is already the application in front.
    const FrontmostApp app;
    EXPECT_EQ(app.bundleID(), "org.example.Editor");
}

TEST_F(FrontmostAppTest, ActivationsArriveThroughTheMainQueue) {
    const auto app = started();
    source->activate("org.example.Player");
    // Until the main queue runs, the activation has not reached the object.
    EXPECT_EQ(app->bundleID(), "org.example.Editor");
    main->runUntilIdle();
    EXPECT_EQ(app->bundleID(), "org.example.Player");
    EXPECT_EQ(changes, (Changes{"org.example.Player"}));
}

// The two Player activations give one report. Editor still counts as a change afterwards, even
// though it was the starting value, because it follows Player.
TEST_F(FrontmostAppTest, TheSameApplicationTwiceReportsOnce) {
    const auto app = started();
    source->activate("org.example.Player");
    source->activate("org.example.Player");
    source->activate("org.example.Editor");
    main->runUntilIdle();
    EXPECT_EQ(changes, (Changes{"org.example.Player", "org.example.Editor"}));
}

// Two activations without an identifier become a single nullopt report.
TEST_F(FrontmostAppTest, AnApplicationWithoutIdentifierCountsAsNone) {
    const auto app = started();
    source->activate(std::nullopt);
    source->activate(std::nullopt);
    main->runUntilIdle();
    EXPECT_EQ(app->bundleID(), std::nullopt);
    EXPECT_EQ(changes, (Changes{std::nullopt}));
}

// A second start must not add a second watch on the source, or each activation would be reported
// twice.
TEST_F(FrontmostAppTest, StartingTwiceWatchesOnce) {
    const auto app = started();
    app->start();
    EXPECT_EQ(source->watchCount, 1);
    source->activate("org.example.Player");
    main->runUntilIdle();
    EXPECT_EQ(changes.size(), 1u);
}

// Without start, an activation changes neither the reports nor the value read at construction.
TEST_F(FrontmostAppTest, NothingIsReportedBeforeStart) {
    FrontmostApp app;
    app.onChange = [this](const std::optional<std::string>& id) {
        changes.push_back(id);
    };
    source->activate("org.example.Player");
    main->runUntilIdle();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(app.bundleID(), "org.example.Editor");
}

// At quit: the watch ends and the source goes (with any thread of its own)
// before the main queue it posts to can.
TEST_F(FrontmostAppTest, StoppingTheWorkerThreadsEndsTheWatchAndTheSource) {
    // This test uses the shared instance, not one built by the fixture, for the quit path.
    FrontmostApp& app = FrontmostApp::shared();
    app.start();
    std::weak_ptr<FakeActiveApplication> installed = source;
    // Dropping the test's reference leaves the installed one as the only owner, so the expired
    // weak pointer shows that stopping released the source.
    source.reset();
    stopWorkerThreads();
    EXPECT_TRUE(installed.expired());
    EXPECT_EQ(ActiveApplication::shared().frontmostID(), std::nullopt);
    // Stopped for good: a later start watches nothing.
    const auto later = std::make_shared<FakeActiveApplication>();
    ActiveApplication::install(later);
    app.start();
    // watchCount 0 shows that start after the stop no longer watches a newly installed source.
    EXPECT_EQ(later->watchCount, 0);
}

} // namespace
} // namespace lumaret
