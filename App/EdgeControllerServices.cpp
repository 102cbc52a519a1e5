/*
 * Builds the live `Services`, where each function forwards to one system component: pointer
 * freeze, event tap, keyboard state, accessibility, heads-up display, volume, brightness, DDC
 * displays, keyboard backlight, key sender, system actions, frontmost app and trackpad monitor.
 * None of the lambdas captures anything; each reaches its component through a static or shared
 * accessor at call time. The only work done while building is to create the shared keyboard state.
 * The controller never calls the system directly, which is what lets tests replace this table.
 */
#include "App/Accessibility.h"
#include "App/EdgeController.h"
#include "App/System/Brightness.h"
#include "App/System/DDCDisplays.h"
#include "App/System/EventTap.h"
#include "App/System/FrontmostApp.h"
#include "App/System/KeySender.h"
#include "App/System/KeyboardBacklight.h"
#include "App/System/PointerFreeze.h"
#include "App/System/SystemActions.h"
#include "App/System/Volume.h"
#include "App/UI/HUD.h"
#include "Kit/Gesture/ClickGate.h"
#include "Kit/Log.h"
#include "Kit/Touch/TrackpadMonitor.h"
#include "Platform/Keyboard/KeyboardState.h"

#include <chrono>

namespace lumaret {

// The wiring of the controller to the running system. The heads-up display is
// bound here once it comes; until then notices go to the log.
EdgeController::Services EdgeController::Services::live() {
    Services s;
    s.now = [] {
        // Seconds since the steady clock's epoch, as a double; the clock is monotonic, so the gaps
        // between frames do not jump when the wall clock is changed.
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    s.pointerLocation = [] {
        return PointerFreeze::pointerLocation();
    };
    s.repin = [] {
        PointerFreeze::shared().repin();
    };
    s.beginHold = [](PointerPoint point) {
        PointerFreeze::shared().begin(point);
    };
    s.endHold = [] {
        PointerFreeze::shared().end();
    };
    s.eventTapInstalled = [] {
        return EventTap::shared().isInstalled();
    };
    s.suppressClicksFor = [](double seconds) {
        // Turns the relative duration into an absolute deadline on `ClickGate::uptime`, the clock
        // the tap's gate is given, not the steady clock behind `now`.
        EventTap::shared().suppressClicks(ClickGate::uptime() + seconds);
    };
    s.cancelClickGate = [] {
        EventTap::shared().cancelClickGate();
    };

    // Connected now rather than at the first slide: a batch reads the state
    // the event tap keeps current, or else pays one round trip, never a connection.
    KeyboardState::sharedPointer();
    s.modifierFlags = [] {
        return KeyboardState::sharedPointer()->modifierFlags();
    };
    s.trusted = [] {
        return Accessibility::isTrusted();
    };
    // Every notice goes to the screen under the pointer; a display's level to
    // that display's screen.
    s.showNotice = [](Notice notice) {
        // Each notice is also logged at debug level before it is shown.
        Log::app().debug("notice %{public}s", std::string(toString(notice)));
        HUD::shared().show(HUD::Kind::notice(notice));
    };
    s.showDisplayLevel = [](double level, std::uint32_t displayID) {
        // `HUD::screen(displayID)` puts the level on the screen of the display being changed.
        HUD::shared().show(HUD::Kind::brightness(), level, HUD::screen(displayID));
    };
    s.volumeCanSet = [] {
        return Volume::canSetVolume();
    };
    s.volumeCanMute = [] {
        return Volume::canMute();
    };
    s.volumeLevel = [] {
        return Volume::level();
    };
    s.outputDevice = [] {
        return Volume::outputDevice();
    };
    s.brightnessCandidates = [] {
        return Brightness::candidates();
    };
    s.brightnessStart = [](const BrightnessTarget::Choice& choice) {
        return Brightness::startLevel(choice);
    };
    s.keyboardAvailable = [] {
        return KeyboardBacklight::isAvailable();
    };
    s.keyboardStart = [] {
        return KeyboardBacklight::startLevel();
    };
    s.keyboardLastKnown = [](double level) {
        // Stores into a static field; the keyboard slide calls this after each step with the
        // clamped level.
        KeyboardBacklight::lastKnown = level;
    };
    s.ddcRefreshLevel = [](std::uint32_t id, double olderThan) {
        // The `olderThan` bound is passed through unchanged to the DDC layer.
        DDCDisplays::shared().refreshLevel(id, olderThan);
    };
    s.ddcRead = [](std::uint32_t id, std::function<void(std::optional<double>)> done) {
        // The `done` callback is moved into the read; `beginBrightness` relies on it possibly
        // running before `read` returns.
        DDCDisplays::shared().read(id, std::move(done));
    };
    s.ddcSet = [](double level, std::uint32_t id) {
        DDCDisplays::shared().set(level, id);
    };
    s.pressMediaKey = [](MediaKey key, bool fine) {
        press(key, fine);
    };
    s.pressChord = [](const KeyChord& chord) {
        KeySender::press(chord);
    };
    s.scroll = [](std::int64_t pixels) {
        KeySender::scroll(pixels);
    };
    s.runSystemAction = [](CornerAction action, const std::optional<std::string>& shortcut,
                           std::function<void(Notice)> onFailure) {
        // The returned notice is one known at once; a failure found later goes to `onFailure`.
        return SystemActions::run(action, shortcut, std::move(onFailure));
    };
    s.frontmostBundleID = [] {
        return FrontmostApp::shared().bundleID();
    };
    s.trackpads = [] {
        return TrackpadMonitor::shared().trackpads();
    };
    s.setFrameHandler = [](std::function<void(const TouchFrame&)> handler) {
        // Replaces the monitor's frame callback; `start` passes one that checks the controller's
        // shared pointer first.
        TrackpadMonitor::shared().setOnFrame(std::move(handler));
    };
    return s;
}

} // namespace lumaret
