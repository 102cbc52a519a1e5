/*
 * Runs the main-thread configuration of the controller: applying settings, re-checking what the
 * system can do, following the frontmost app and running corner actions. `apply` copies the
 * settings, reconfigures the engines under `lock_`, hands back any events they return and then
 * refreshes the abilities. `frontmostChanged` re-zones the engines only when the effective layout
 * really changes. `refreshAbilities` probes only the services that the layout's actions use, and
 * pushes blocked edges into the engines only when the abilities differ. `start` runs `apply`
 * before it installs the frame handler, so the engines are configured when frames arrive.
 */
#include "App/EdgeController.h"

#include "App/Haptics.h"
#include "Kit/Gesture/PadSpec.h"
#include "Kit/Log.h"

#include <set>

namespace lumaret {

void EdgeController::cornerAction(Corner corner) {
    const auto layout = effectiveLayout();
    const auto found = layout.corners.find(corner);
    // A corner absent from the layout acts as `none`, which the switch below ends without a tick.
    const CornerAction action = found == layout.corners.end() ? CornerAction::none : found->second;
    std::optional<std::string> name;
    // The shortcut name is looked up for every corner, not only `shortcut`, and is passed to
    // `runSystemAction` as found.
    if (const auto shortcut = settings_.cornerShortcuts.find(corner);
        shortcut != settings_.cornerShortcuts.end())
        name = shortcut->second;

    // A fresh look for this one action, not the stored abilities.
    Abilities fresh;
    fresh.accessibility = services_.trusted();
    // Only a mute action probes the volume service; other actions leave `mute` true instead of
    // probing.
    fresh.mute = action == CornerAction::mute ? services_.volumeCanMute() : true;
    fresh.brightnessRefusal = Notice::noBrightnessControl;
    const auto shortcutName =
        name ? std::optional<std::string_view>(*name) : std::optional<std::string_view>();
    // A refusal shows its notice and ends the action before any key press or system call, so no
    // tick follows.
    if (const auto refusal = notice(action, fresh, shortcutName)) {
        showNotice(*refusal);
        return;
    }
    switch (action) {
    case CornerAction::none:
        return;
    case CornerAction::mute:
        services_.pressMediaKey(MediaKey::mute, false);
        break;
    case CornerAction::playPause:
        services_.pressMediaKey(MediaKey::play, false);
        break;
    case CornerAction::missionControl:
    case CornerAction::appExpose:
    case CornerAction::showDesktop:
    case CornerAction::screenshot:
    case CornerAction::lockScreen:
    case CornerAction::shortcut: {
        // The callback holds the shared pointer, not `this`: a failure reported after the
        // controller is gone finds `*self` null and is dropped.
        const auto self = self_;
        const auto result = services_.runSystemAction(action, name, [self](Notice failure) {
            if (*self)
                (*self)->showNotice(failure);
        });
        // A notice returned at once ends the action here, without the success tick.
        if (result) {
            showNotice(*result);
            return;
        }
        break;
    }
    }
    // Reached only after mute, play/pause, or a system action that returned no immediate notice.
    Haptics::tick(Haptics::Fallback::alignment);
}

void EdgeController::refreshAbilities() {
    const ActionLayout layout = effectiveLayout();
    // Sets of the actions in use, so that each service is probed once however many edges share an
    // action, and not at all when no edge or corner uses it.
    std::set<SlideAction> slides;
    for (const auto& [edge, action] : layout.edges)
        slides.insert(action);
    std::set<CornerAction> corners;
    for (const auto& [corner, action] : layout.corners)
        corners.insert(action);

    const bool trusted = services_.trusted();
    Abilities next;
    next.accessibility = trusted;
    if (slides.count(SlideAction::brightness) != 0) {
        const auto candidates = services_.brightnessCandidates();
        const auto choice = BrightnessTarget::choice(candidates);
        const Notice refusal = BrightnessTarget::refusal(candidates);
        // With no target, the brightness ability is false and `brightnessByKeys` stays true.
        if (!choice) {
            next.brightness = false;
            next.brightnessByKeys = true;
        } else if (choice->route == BrightnessRoute::displayServices) {
            next.brightness = true;
            next.brightnessByKeys = true;
        } else {
            // Only the DDC route asks for a level refresh here, passing 10.0 as the `olderThan`
            // bound.
            services_.ddcRefreshLevel(choice->id, 10.0);
            next.brightness = true;
            next.brightnessByKeys = false;
        }
        next.brightnessRefusal = refusal;
    }
    // An action that no edge or corner uses counts as available.
    next.volume = slides.count(SlideAction::volume) != 0 ? services_.volumeCanSet() : true;
    next.mute = corners.count(CornerAction::mute) != 0 ? services_.volumeCanMute() : true;
    next.keyboard = slides.count(SlideAction::keyboard) != 0 ? services_.keyboardAvailable() : true;

    // The lock is taken only when something changed; `previousAbilities_` keeps the replaced
    // value.
    if (!(next == abilities_)) {
        previousAbilities_ = abilities_;
        abilities_ = next;
        const EdgeSet blocked = layout.blockedEdges(next);
        std::lock_guard guard(lock_);
        engines_.setBlockedEdges(blocked);
        blocked_ = blocked;
    }

    // Trust is passed to the tracker on every call, whether or not the abilities changed; the log
    // line and the callback run only when `update` reports a change.
    const auto change = accessibility_.update(trusted);
    if (!change)
        return;
    Log::app().info("input access %{public}s",
                    *change == PermissionTracker::Change::granted ? "granted" : "revoked");
    if (onAccessibilityChange)
        onAccessibilityChange(*change);
}

void EdgeController::apply(const LumaretSettings& settings) {
    settings_ = settings;
    Haptics::isEnabled = settings_.haptics;
    Haptics::strength = settings_.hapticStrength;
    // The pads come from the connected trackpads and the `magicTrackpad` setting, read before the
    // lock is taken.
    const auto pads = PadSpec::supported(services_.trackpads(), settings_.magicTrackpad);
    const ActionLayout layout = effectiveLayout();
    // This uses the abilities still stored; the `refreshAbilities` at the end may replace them and
    // push new blocked edges.
    const EdgeSet blocked = layout.blockedEdges(abilities_);
    std::vector<GestureEvent> events;
    {
        std::lock_guard guard(lock_);
        events = engines_.configure(pads, settings_, layout, blocked);
        blocked_ = blocked;
        enabled_ = settings_.enabled;
        holdPointer_ = settings_.holdPointer;
    }
    // The events returned by `configure` are handed on only after the guard's scope has ended.
    deliver(events);
    refreshAbilities();
}

void EdgeController::start() {
    frontmost_ = services_.frontmostBundleID();
    // Applies the current settings so that the engines are configured before the first frame.
    apply(settings_);
    const auto self = self_;
    // The handler outlives nothing it needs: a frame after the controller is
    // gone finds the shared pointer empty.
    services_.setFrameHandler([self](const TouchFrame& frame) {
        if (EdgeController* controller = *self)
            controller->process(frame);
    });
}

void EdgeController::frontmostChanged(const std::optional<std::string>& bundleID) {
    const ActionLayout old = effectiveLayout();
    frontmost_ = bundleID;
    const ActionLayout now = effectiveLayout();
    // An app switch that leaves the layout unchanged touches neither the engines nor the
    // abilities.
    if (now == old)
        return;
    const EdgeSet blocked = now.blockedEdges(abilities_);
    {
        std::lock_guard guard(lock_);
        // `setZones` rather than `configure`: only the zones and the blocked edges change here.
        engines_.setZones(now, blocked);
        blocked_ = blocked;
    }
    // The new layout may use actions whose services were not probed before.
    refreshAbilities();
}

} // namespace lumaret
