/*
 * Runs the real EdgeController against a ScriptedSystem whose service callbacks read answer fields
 * the test sets and append each request to record vectors. SetUp installs a manual main queue and
 * routes Haptics actuations and fallbacks into fixture vectors before building the controller from
 * system.services(). Tests call launch to apply settings and start, then play a FrameScript, which
 * moves the scripted clock to each frame's timestamp before the controller processes that frame.
 * TearDown destroys the controller before undoing the Haptics hooks and the main queue.
 */
#pragma once

// The edge controller on a scripted system: every service records what was
// asked and answers what the test sets; the main queue is a manual one.

#include "App/EdgeController.h"
#include "App/Haptics.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "tests/Kit/Recognition/FrameScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lumaret {

// The lambdas in services() read these answer fields at call time, so a test may change them after
// the controller is built and the next query sees the new value.
struct ScriptedSystem {
    // Answers.
    bool trusted = true;
    bool canSetVolume = true;
    bool canMute = true;
    double volume = 0.5;
    std::uint32_t output = 1;
    bool keyboardAvailable = true;
    std::optional<double> keyboardLevel = 0.5;
    std::vector<DisplayCandidate> displays;
    std::optional<double> displayLevel = 0.5;
    std::optional<PointerPoint> pointer = PointerPoint{500, 300};
    bool tapInstalled = true;
    std::uint64_t flags = 0;
    std::optional<Notice> systemActionResult;
    // One trackpad whose first field is 1; the haptics test expects Haptics::device to be 1 after
    // a tick.
    std::vector<TrackpadInfo> pads{{1, true, 157.8, 97.8, 105}};
    std::optional<std::string> frontmost;
    double now = 0;
    // The pending DDC read's completion, when the test answers it later.
    std::function<void(std::optional<double>)> pendingRead;
    bool readAnswersAtOnce = false;

    // Records.
    std::vector<std::pair<MediaKey, bool>> mediaKeys;
    std::vector<KeyChord> chords;
    std::vector<std::int64_t> scrolls;
    std::vector<Notice> notices;
    std::vector<CornerAction> systemActions;
    std::vector<PointerPoint> holds;
    int holdEnds = 0;
    // The anchor of every re-pin asked for while a hold was active.
    std::vector<PointerPoint> repins;
    std::vector<double> gateWindows;
    int gateCancels = 0;
    std::vector<std::pair<double, std::uint32_t>> ddcWrites;
    std::vector<std::pair<double, std::uint32_t>> levelsShown;
    int candidateLookups = 0;
    // Set by beginHold and cleared by endHold; repin records nothing while it is empty, so re-pins
    // outside a hold leave repins unchanged.
    std::optional<PointerPoint> anchor;
    std::function<void(const TouchFrame&)> frameHandler;

    // Every lambda captures this, so this ScriptedSystem must outlive any controller built from
    // the result; assigning a new ScriptedSystem to the same member keeps the captured pointer
    // valid.
    EdgeController::Services services() {
        EdgeController::Services s;
        s.now = [this] {
            return now;
        };
        s.pointerLocation = [this] {
            return pointer;
        };
        s.repin = [this] {
            if (anchor)
                repins.push_back(*anchor);
        };
        s.beginHold = [this](PointerPoint p) {
            holds.push_back(p);
            anchor = p;
        };
        s.endHold = [this] {
            ++holdEnds;
            anchor.reset();
        };
        s.eventTapInstalled = [this] {
            return tapInstalled;
        };
        s.suppressClicksFor = [this](double seconds) {
            gateWindows.push_back(seconds);
        };
        s.cancelClickGate = [this] {
            ++gateCancels;
        };
        s.modifierFlags = [this] {
            return flags;
        };
        s.trusted = [this] {
            return trusted;
        };
        s.showNotice = [this](Notice n) {
            notices.push_back(n);
        };
        s.showDisplayLevel = [this](double l, std::uint32_t id) {
            levelsShown.push_back({l, id});
        };
        s.volumeCanSet = [this] {
            return canSetVolume;
        };
        s.volumeCanMute = [this] {
            return canMute;
        };
        s.volumeLevel = [this] {
            return volume;
        };
        s.outputDevice = [this] {
            return output;
        };
        s.brightnessCandidates = [this] {
            ++candidateLookups;
            return displays;
        };
        s.brightnessStart = [this](const BrightnessTarget::Choice&) {
            return displayLevel;
        };
        s.keyboardAvailable = [this] {
            return keyboardAvailable;
        };
        s.keyboardStart = [this] {
            return keyboardLevel;
        };
        s.keyboardLastKnown = [](double) {
        };
        s.ddcRefreshLevel = [](std::uint32_t, double) {
        };
        // With readAnswersAtOnce the completion runs at once with no level; otherwise it waits in
        // pendingRead until the test calls it, and a second read overwrites an unanswered one.
        s.ddcRead = [this](std::uint32_t, std::function<void(std::optional<double>)> done) {
            if (readAnswersAtOnce)
                done(std::nullopt);
            else
                pendingRead = std::move(done);
        };
        s.ddcSet = [this](double l, std::uint32_t id) {
            ddcWrites.push_back({l, id});
        };
        s.pressMediaKey = [this](MediaKey k, bool fine) {
            mediaKeys.push_back({k, fine});
        };
        s.pressChord = [this](const KeyChord& c) {
            chords.push_back(c);
        };
        s.scroll = [this](std::int64_t px) {
            scrolls.push_back(px);
        };
        // The name and the completion callback are ignored; the call returns whatever
        // systemActionResult holds, so the lock-screen case sets it to actionUnavailable and
        // expects that notice.
        s.runSystemAction = [this](CornerAction a, const std::optional<std::string>&,
                                   std::function<void(Notice)>) {
            systemActions.push_back(a);
            return systemActionResult;
        };
        s.frontmostBundleID = [this] {
            return frontmost;
        };
        s.trackpads = [this] {
            return pads;
        };
        s.setFrameHandler = [this](std::function<void(const TouchFrame&)> h) {
            frameHandler = std::move(h);
        };
        return s;
    }

    // Counts presses of key whether or not they were fine presses.
    int count(MediaKey key) const {
        int n = 0;
        for (const auto& [k, fine] : mediaKeys)
            n += k == key ? 1 : 0;
        return n;
    }
};

class ControllerTest : public ::testing::Test {
protected:
    // The main queue and the Haptics hooks go in before the controller is constructed, so whatever
    // it posts or actuates from then on lands in this test's queue and vectors.
    void SetUp() override {
        DispatchQueue::setMain(queue);
        Haptics::resetForTesting();
        // The return value is actuatorTicks; while it is false, the haptics test sees an actuation
        // followed by one fallback.
        Haptics::setActuator([this](std::int32_t id, std::optional<std::uint64_t>) {
            actuations.push_back(id);
            return actuatorTicks;
        });
        Haptics::setPerformer([this](Haptics::Fallback f) { fallbacks.push_back(f); });
        controller = std::make_unique<EdgeController>(system.services());
    }
    // The controller is destroyed first, so its destructor still runs with the hooks and the queue
    // in place.
    void TearDown() override {
        controller.reset();
        Haptics::resetForTesting();
        DispatchQueue::setMain(nullptr);
    }

    // Applies `settings` and starts, as the launch does.
    void launch(LumaretSettings settings = {}) {
        // Callable again on the same controller; the drain runs whatever apply and start posted
        // before the test asserts.
        controller->apply(settings);
        controller->start();
        queue->runUntilIdle();
    }

    // Feeds the frames added to `script` since the last call, draining the main
    // queue after each (a main thread that keeps up) or only at the end.
    void play(const testing_support::FrameScript& script, bool drainEach = true) {
        // played_ persists across calls, so replaying a growing script feeds only its new frames;
        // a different script needs restartScript first, or its first played_ frames are skipped.
        for (; played_ < script.frames().size(); ++played_) {
            const TouchFrame& frame = script.frames()[played_];
            // Setting the clock first makes the controller's now() equal the timestamp of the
            // frame it is processing.
            system.now = frame.timestamp;
            controller->process(frame);
            if (drainEach)
                queue->runUntilIdle();
        }
        // The final drain means that with drainEach false the queue still runs once after the last
        // frame.
        queue->runUntilIdle();
    }
    void restartScript() { played_ = 0; }

    // A finger sliding up the right edge from 0.3 to `to`.
    static testing_support::FrameScript slideUpRight(double to = 0.7, int steps = 20) {
        testing_support::FrameScript script;
        // x 0.98 keeps the finger at the right edge while y climbs in steps equal moves.
        script.down(1, 0.98, 0.3).moveTo(1, 0.98, to, steps).lift(1);
        return script;
    }
    // Two taps in the top-right corner.
    static testing_support::FrameScript doubleTapTopRight() {
        testing_support::FrameScript script;
        // Both taps land at the same point, the second with finger id 2, 0.1 s after the first
        // lift.
        script.down(1, 0.98, 0.97).hold(2).lift(1).wait(0.1).down(2, 0.98, 0.97).hold(2).lift(2);
        return script;
    }

    static LumaretSettings withRight(SlideAction action) {
        LumaretSettings settings;
        settings.layout.edges[Edge::right] = action;
        return settings;
    }

    // Shared so that setMain and the fixture hold the same queue.
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    ScriptedSystem system;
    std::unique_ptr<EdgeController> controller;
    std::vector<std::int32_t> actuations;
    std::vector<Haptics::Fallback> fallbacks;
    bool actuatorTicks = false;

private:
    // Index of the next frame of the current script to feed.
    std::size_t played_ = 0;
};

} // namespace lumaret
