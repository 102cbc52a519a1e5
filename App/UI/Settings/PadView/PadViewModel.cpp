/*
 * Turns the picture's inputs into a target and a duration for every animated layer.
 * PadDrawingLook::make reads the mode, hover, pause and action layout for each edge and corner.
 * The PadViewModel helpers answer assignment, the hairline width and the corner symbols and their
 * sizes.
 */
#include "App/UI/Settings/PadView/PadViewModel.h"

#include "App/UI/Settings/Theme/PadPalette.h"
#include "App/UI/Settings/PadView/PadViewAnimation.h"

#include <algorithm>

namespace lumaret {

namespace {

// Symbols are drawn at 6.5 / 4.5 of their base size; a far puck's is 2 smaller.
constexpr double symbolScale = 6.5 / 4.5;
constexpr double farSymbolShrink = 2;
constexpr double pausedRailOpacity = 0.5;
constexpr double pausedPuckOpacity = 0.5;
constexpr double pausedFingerOpacity = 0.35;
constexpr double cornersTouchGlowOpacity = 0.4;

double symbolBase(CornerAction action) {
    switch (action) {
    case CornerAction::none:
    case CornerAction::lockScreen:
        return 10;
    case CornerAction::mute:
        return 11;
    case CornerAction::playPause:
    case CornerAction::missionControl:
    case CornerAction::appExpose:
    case CornerAction::showDesktop:
    case CornerAction::screenshot:
    case CornerAction::shortcut:
        return 9;
    }
    return 10;
}

} // namespace

PadMode PadViewModel::modeFor(const std::optional<PadRegion>& hover) {
    // A hovered corner selects corners mode; no hover, or any other region, keeps edges mode.
    return hover && hover->isCorner() ? PadMode::corners : PadMode::edges;
}

bool PadViewModel::assigned(const ActionLayout& layout, Edge edge) {
    const auto it = layout.edges.find(edge);
    return it != layout.edges.end() && it->second != SlideAction::none;
}

bool PadViewModel::assigned(const ActionLayout& layout, Corner corner) {
    return action(layout, corner) != CornerAction::none;
}

CornerAction PadViewModel::action(const ActionLayout& layout, Corner corner) {
    const auto it = layout.corners.find(corner);
    return it == layout.corners.end() ? CornerAction::none : it->second;
}

double PadViewModel::px(double displayScale) {
    // One device pixel in points: 1 at scale 1 and 0.5 at scale 2. Scales below 1 are held at 1,
    // so px never exceeds a point.
    return 1 / std::max(displayScale, 1.0);
}

std::string_view PadViewModel::dotSymbol(CornerAction action) {
    switch (action) {
    case CornerAction::none:
        return "plus";
    case CornerAction::mute:
        return "speaker.slash.fill";
    case CornerAction::playPause:
        return "playpause.fill";
    case CornerAction::missionControl:
        return "rectangle.3.group.fill";
    case CornerAction::appExpose:
        return "rectangle.on.rectangle";
    case CornerAction::showDesktop:
        return "menubar.dock.rectangle";
    case CornerAction::screenshot:
        return "camera.viewfinder";
    case CornerAction::lockScreen:
        return "lock.fill";
    case CornerAction::shortcut:
        return "square.stack.3d.up.fill";
    }
    return "plus";
}

// For example, a far playPause is (9 - 2) * 6.5 / 4.5 ≈ 10.1, and a near lockScreen is 10 * 6.5 /
// 4.5 ≈ 14.4.
double PadViewModel::symbolSize(CornerAction action, bool far) {
    return (symbolBase(action) - (far ? farSymbolShrink : 0)) * symbolScale;
}

PadDrawingLook PadDrawingLook::make(const PadDrawingInputs& in, const PadPalette& pal,
                                    bool reduceMotion, std::optional<bool> pausedBefore) {
    const double light = PadDurations::of(PadDurations::regionLight, reduceMotion);
    const double pause = PadDurations::of(PadDurations::pause, reduceMotion);
    const bool edgesMode = in.mode == PadMode::edges;

    PadDrawingLook look;
    for (Edge edge : allCases<Edge>()) {
        const std::size_t i = indexOf(edge);
        const bool hovered = in.hover == PadRegion::edge(edge);
        const bool assigned = PadViewModel::assigned(in.layout, edge);
        look.footprintColored[i] = assigned;
        double foot = 0;
        // A footprint shows only on the hovered edge in edges mode, with a separate neutral
        // strength when that edge has no action.
        if (edgesMode && hovered)
            foot = assigned ? pal.footHover : pal.footNeutralHover;
        look.footprint[i] = {foot, light};
        // A glow also needs an action and no pause, so a paused or unassigned hovered edge lights
        // its footprint but not its glow.
        const bool glows = assigned && !in.paused && edgesMode && hovered;
        look.glow[i] = {glows ? pal.glowHover : 0, light};
        look.ring[i] = {edgesMode && hovered ? 1.0 : 0.0, light};
    }

    // Touch glows jump with duration 0 between three values: off while paused, full in edges mode
    // and 0.4 in corners mode.
    look.touchGlows = {in.paused ? 0 : (edgesMode ? 1 : cornersTouchGlowOpacity), 0};
    // For example, paused in corners mode gives 0.5 times the palette's corners rail opacity,
    // moving over the pause duration.
    look.rails = {(in.paused ? pausedRailOpacity : 1) * (edgesMode ? 1 : pal.cornersRailOpacity),
                  pause};
    const double grey = in.paused ? 1 : (edgesMode ? 0 : pal.cornersRailGrayscale);
    // The first evaluation has no earlier pause state, so the grey is set at once. After that it
    // eases only when the pause itself flips, and mode changes alone snap.
    const bool pauseChanged = pausedBefore && *pausedBefore != in.paused;
    look.railsGrayscale = {grey, pauseChanged ? pause : 0};

    for (Corner corner : allCases<Corner>()) {
        const std::size_t i = indexOf(corner);
        const bool assigned = PadViewModel::assigned(in.layout, corner);
        const bool hovered = in.hover == PadRegion::corner(corner);
        look.assignedDisc[i] = {assigned ? 1.0 : 0.0, 0};
        look.unassignedDisc[i] = {assigned ? 0.0 : 1.0, 0};
        look.puckRing[i] = {!edgesMode && hovered ? 1.0 : 0.0, light};
        look.puck[i] = {in.paused ? pausedPuckOpacity : 1, pause};
    }

    // Fingers dim at once to 0.35 while paused, and spots on the rails show only in edges mode.
    look.fingers = {in.paused ? pausedFingerOpacity : 1, 0};
    look.fingerSpots = edgesMode;
    return look;
}

} // namespace lumaret
