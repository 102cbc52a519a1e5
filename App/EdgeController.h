#pragma once

#include "App/System/MediaKey.h"
#include "Kit/Gesture/Abilities.h"
#include "Kit/Gesture/BrightnessTarget.h"
#include "Kit/Gesture/DisplayCandidate.h"
#include "Kit/Gesture/GestureEvent.h"
#include "Kit/Gesture/KeyChord.h"
#include "Kit/Gesture/KeyLevelStepper.h"
#include "Kit/Gesture/KeyStepper.h"
#include "Kit/Gesture/LevelStepper.h"
#include "Kit/Gesture/PermissionTracker.h"
#include "Kit/Gesture/ScrollStepper.h"
#include "Kit/Gesture/TrackStepper.h"
#include "Kit/Gesture/TrackpadEngines.h"
#include "Kit/LumaretSettings.h"
#include "Kit/Touch/TouchFrame.h"
#include "Kit/Touch/TrackpadInfo.h"
#include "Platform/Pointer/PointerEvents.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace lumaret {

// The bridge from recognition to action. Frames arrive on the multitouch
// callback thread, where recognition runs under `lock_` together with the few
// things that cannot wait (pointer anchors, the pointer hold, the click gate);
// events then reach the main thread in batches, where slides, corner actions,
// notices and the abilities are handled.
class EdgeController final {
public:
    // Everything the controller asks of the system, so that tests can script it.
    struct Services {
        // Multitouch callback thread.
        std::function<double()> now; // monotonic seconds
        std::function<std::optional<PointerPoint>()> pointerLocation;
        // Pins a held pointer back to its anchor when it is known to be off
        // it; never waits on the display server.
        std::function<void()> repin;
        std::function<void(PointerPoint)> beginHold;
        std::function<void()> endHold; // also from the main thread
        std::function<bool()> eventTapInstalled;
        // Opens the click gate until uptime + seconds (uptime read under the tap's lock).
        std::function<void(double)> suppressClicksFor;
        std::function<void()> cancelClickGate;

        // Main thread.
        std::function<std::uint64_t()> modifierFlags;
        std::function<bool()> trusted;
        std::function<void(Notice)> showNotice;
        std::function<void(double, std::uint32_t)> showDisplayLevel;
        std::function<bool()> volumeCanSet;
        std::function<bool()> volumeCanMute;
        std::function<double()> volumeLevel;
        std::function<std::uint32_t()> outputDevice;
        std::function<std::vector<DisplayCandidate>()> brightnessCandidates;
        std::function<std::optional<double>(const BrightnessTarget::Choice&)> brightnessStart;
        std::function<bool()> keyboardAvailable;
        std::function<std::optional<double>()> keyboardStart;
        std::function<void(double)> keyboardLastKnown;
        std::function<void(std::uint32_t, double)> ddcRefreshLevel;
        // Reads a display's level; `done` on the main thread, at once without a port.
        std::function<void(std::uint32_t, std::function<void(std::optional<double>)>)> ddcRead;
        std::function<void(double, std::uint32_t)> ddcSet;
        std::function<void(MediaKey, bool)> pressMediaKey;
        std::function<void(const KeyChord&)> pressChord;
        std::function<void(std::int64_t)> scroll;
        std::function<std::optional<Notice>(CornerAction, const std::optional<std::string>&,
                                            std::function<void(Notice)>)>
            runSystemAction;
        std::function<std::optional<std::string>()> frontmostBundleID;
        std::function<std::vector<TrackpadInfo>()> trackpads;
        std::function<void(std::function<void(const TouchFrame&)>)> setFrameHandler;

        // The real system: the device layer, the adapters and the event tap.
        static Services live();
    };

    // The live slide.
    struct VolumeSlide {
        KeyLevelStepper stepper;
        std::uint32_t device = 0;
    };
    struct BrightnessKeysSlide {
        KeyLevelStepper stepper;
    };
    struct BrightnessDDCSlide {
        LevelStepper stepper;
        BrightnessTarget::Choice target;
    };
    struct BrightnessPendingSlide {
        BrightnessTarget::Choice target;
    };
    struct KeyboardSlide {
        KeyLevelStepper stepper;
    };
    struct TracksSlide {
        TrackStepper stepper;
    };
    struct KeysSlide {
        KeyStepper stepper;
        SlideAction action = SlideAction::scrub;
        std::optional<std::string> app;
    };
    struct ScrollSlide {
        ScrollStepper stepper;
    };
    struct KeyboardPendingSlide {};
    struct InertSlide {};
    using Slide = std::variant<VolumeSlide, BrightnessKeysSlide, BrightnessDDCSlide,
                               BrightnessPendingSlide, KeyboardSlide, TracksSlide, KeysSlide,
                               ScrollSlide, KeyboardPendingSlide, InertSlide>;

    // The Option modifier of the event flags.
    static constexpr std::uint64_t alternateMask = 0x80000;
    static constexpr double doubleTapClickWindow = 0.5;
    static constexpr double watchdogInterval = 0.1;
    static constexpr double watchdogTimeout = 0.3;
    static constexpr int keyLimit = 4;
    // The press limit of a folded move counts at most this many moves (keeps
    // the limit an int); track skips count every move.
    static constexpr std::uint32_t maxFoldedMoves = 1u << 16;
    // Each move's own delta is kept beside the folded queue up to this many
    // (minutes of moves); later ones until the next drain go without.
    static constexpr std::size_t partsCapacity = 1u << 16;

    // Created on first use with the live services; never destroyed.
    static EdgeController& shared();

    explicit EdgeController(Services services);
    EdgeController(const EdgeController&) = delete;
    EdgeController& operator=(const EdgeController&) = delete;
    ~EdgeController();

    // The frame handler; multitouch callback thread only.
    void process(const TouchFrame& frame);

    void refreshAbilities();
    void apply(const LumaretSettings& settings);
    void start();
    void frontmostChanged(const std::optional<std::string>& bundleID);

    // Called with `granted` or `revoked` when the Accessibility trust changes.
    std::function<void(PermissionTracker::Change)> onAccessibilityChange;

    // How long the click gate stays open after a first corner tap.
    double armedClickWindow() const { return armedClickWindow_; }

    // Main-thread state, for the panel and for tests.
    const Abilities& abilities() const { return abilities_; }
    const LumaretSettings& settings() const { return settings_; }
    const std::optional<std::string>& frontmost() const { return frontmost_; }
    const std::optional<Slide>& slide() const { return slide_; }
    bool watchdogRunning() const { return watchdog_ != 0; }
    // Under the lock.
    bool isEnabled() const;
    std::optional<std::uint64_t> touchDevice() const;
    EdgeSet blockedEdges() const;

    // The slide members, on the main thread. A move that carries `moves`
    // recognised moves (folded while the main thread lagged) may press the
    // keys of each: the limit is per recognised move. `parts` are those moves'
    // own deltas as recognised, where the hand-off kept them (scaled here as
    // `delta` was); track skips are stepped move by move, and moves without a
    // part count as equal shares of the rest of `delta`.
    std::optional<Slide> beginSlide(SlideAction action);
    void move(double delta, bool fine, std::uint32_t moves = 1, std::span<const double> parts = {});
    void ddcReadFinished(const BrightnessTarget::Choice& choice, std::optional<double> level);

    // Finds a controller by its number; nullptr once it is gone. Work queued
    // on the main thread carries the number: it fits a work item without an
    // allocation, which a shared pointer does not.
    static EdgeController* alive(std::uint64_t id);

private:
    // Events waiting for the main thread beyond this many (after moves merge)
    // make the hand-off allocate; a slide needs three or four.
    static constexpr std::size_t pendingCapacity = 64;
    // Room kept for them, so that a lagging main thread costs no allocation.
    static constexpr std::size_t partsReserved = 256;

    void deliver(std::span<const GestureEvent> events);
    void drain();
    // Takes the parts of a move from the front of `parts`.
    void handle(const GestureEvent& event, std::uint64_t flags, std::span<const double>& parts);
    void startWatchdog();
    void stopWatchdog();
    void watchdogFired(std::uint64_t generation);
    void cornerAction(Corner corner);
    Slide refuse(Notice notice);
    std::optional<Slide> beginBrightness();
    void rePin();
    ActionLayout effectiveLayout() const;
    void showNotice(Notice notice);

    const Services services_;
    const double armedClickWindow_;
    // Lets work queued on the main thread find out that the controller is gone.
    const std::shared_ptr<EdgeController*> self_;
    const std::uint64_t id_;

    mutable std::mutex lock_;
    // lock_
    TrackpadEngines engines_;
    bool enabled_ = true;
    double lastFrameAt_ = -1e300;
    std::vector<GestureEvent> pending_;
    // The own delta of every move in `pending_`, in order: the track stepper
    // drops the excess at each skip, so a folded delta would skip fewer tracks.
    std::vector<double> pendingParts_;
    bool drainScheduled_ = false;
    std::map<std::uint64_t, PointerPoint> touchAnchors_;
    bool holdPointer_ = true;
    std::optional<std::uint64_t> touchDevice_;
    EdgeSet blocked_;

    // main thread
    // The room of the last handled batch, handed back to `pending_` at the
    // next drain, so that the hand-off keeps reusing two buffers.
    std::vector<GestureEvent> spare_;
    std::vector<double> spareParts_;
    LumaretSettings settings_;
    std::optional<std::string> frontmost_;
    Abilities abilities_;
    // The abilities before their last change: what a refusal decided on an
    // earlier look was based on.
    Abilities previousAbilities_;
    PermissionTracker accessibility_;
    std::optional<Slide> slide_;
    // The generation of the running watchdog; 0 when none runs.
    std::uint64_t watchdog_ = 0;
    std::uint64_t watchdogGenerations_ = 0;
};

} // namespace lumaret
