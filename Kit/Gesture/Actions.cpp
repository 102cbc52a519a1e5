/*
 * Gives each edge, corner and action a fixed English title for display, one switch per
 * enumeration.
 */
#include "Kit/Gesture/Actions.h"

namespace lumaret {

std::string_view title(Edge value) {
    switch (value) {
    // Titles are string literals, so the returned views stay valid for the whole run.
    case Edge::left: return "Left edge";
    case Edge::right: return "Right edge";
    case Edge::bottom: return "Bottom edge";
    case Edge::top: return "Top edge";
    }
    // Only a value outside the enumeration gets here; it yields an empty title.
    return {};
}

std::string_view title(Corner value) {
    switch (value) {
    case Corner::topLeft: return "Top left";
    case Corner::topRight: return "Top right";
    case Corner::bottomLeft: return "Bottom left";
    case Corner::bottomRight: return "Bottom right";
    }
    // Same empty fallback as for edges.
    return {};
}

std::string_view title(SlideAction value) {
    switch (value) {
    case SlideAction::none: return "Nothing";
    case SlideAction::volume: return "Volume";
    case SlideAction::brightness: return "Brightness";
    case SlideAction::tracks: return "Previous / Next Track";
    case SlideAction::keyboard: return "Keyboard Backlight";
    case SlideAction::scrub: return "Scrub Video";
    case SlideAction::zoom: return "Zoom";
    case SlideAction::tabs: return "Switch Tabs";
    case SlideAction::scroll: return "Scroll Sideways";
    }
    // Same empty fallback as for edges.
    return {};
}

std::string_view title(CornerAction value) {
    switch (value) {
    case CornerAction::none: return "Nothing";
    case CornerAction::mute: return "Mute";
    case CornerAction::playPause: return "Play / Pause";
    // Two cases carry titles unlike their case names: missionControl shows "Overview" and
    // appExpose "App Windows".
    case CornerAction::missionControl:
        return "Overview";
    case CornerAction::appExpose:
        return "App Windows";
    case CornerAction::showDesktop: return "Show Desktop";
    case CornerAction::screenshot: return "Screenshot";
    case CornerAction::lockScreen: return "Lock Screen";
    case CornerAction::shortcut: return "Run a Shortcut";
    }
    // Same empty fallback as for edges.
    return {};
}

} // namespace lumaret
