#pragma once

#include "Kit/Gesture/EnumNames.h"

#include <array>
#include <string_view>

namespace lumaret {

// The four sides of a pad. `bottom` is the front edge, nearest the user.
// Declaration order is also the order of iteration and of tie-breaks.
enum class Edge { left, right, bottom, top };

// The four corners of a pad.
enum class Corner { topLeft, topRight, bottomLeft, bottomRight };

// What a slide along an edge does.
enum class SlideAction { none, volume, brightness, tracks, keyboard, scrub, zoom, tabs, scroll };

// What a double tap in a corner does.
enum class CornerAction {
    none,
    mute,
    playPause,
    missionControl,
    appExpose,
    showDesktop,
    screenshot,
    lockScreen,
    shortcut
};

template <> struct EnumNames<Edge> {
    static constexpr std::array cases{Edge::left, Edge::right, Edge::bottom, Edge::top};
    static constexpr std::array<std::string_view, 4> names{"left", "right", "bottom", "top"};
};

template <> struct EnumNames<Corner> {
    static constexpr std::array cases{Corner::topLeft, Corner::topRight, Corner::bottomLeft,
                                      Corner::bottomRight};
    static constexpr std::array<std::string_view, 4> names{"topLeft", "topRight", "bottomLeft",
                                                           "bottomRight"};
};

template <> struct EnumNames<SlideAction> {
    static constexpr std::array cases{SlideAction::none,     SlideAction::volume,
                                      SlideAction::brightness, SlideAction::tracks,
                                      SlideAction::keyboard, SlideAction::scrub,
                                      SlideAction::zoom,     SlideAction::tabs,
                                      SlideAction::scroll};
    static constexpr std::array<std::string_view, 9> names{
        "none", "volume", "brightness", "tracks", "keyboard", "scrub", "zoom", "tabs", "scroll"};
};

template <> struct EnumNames<CornerAction> {
    static constexpr std::array cases{
        CornerAction::none,        CornerAction::mute,       CornerAction::playPause,
        CornerAction::missionControl, CornerAction::appExpose, CornerAction::showDesktop,
        CornerAction::screenshot,  CornerAction::lockScreen, CornerAction::shortcut};
    static constexpr std::array<std::string_view, 9> names{
        "none",        "mute",       "playPause",  "missionControl", "appExpose",
        "showDesktop", "screenshot", "lockScreen", "shortcut"};
};

constexpr std::string_view toString(Edge value) { return rawValueOf(value); }
constexpr std::string_view toString(Corner value) { return rawValueOf(value); }
constexpr std::string_view toString(SlideAction value) { return rawValueOf(value); }
constexpr std::string_view toString(CornerAction value) { return rawValueOf(value); }

// The framework's own titles (the panel shows titles of its own).
std::string_view title(Edge value);
std::string_view title(Corner value);
std::string_view title(SlideAction value);
std::string_view title(CornerAction value);

// True for the side edges, along which a slide runs front to back.
constexpr bool slidesVertically(Edge edge) { return edge == Edge::left || edge == Edge::right; }

// True for the actions that send chords or scrolling to the front application.
constexpr bool isAppAction(SlideAction action) {
    return action == SlideAction::scrub || action == SlideAction::zoom ||
           action == SlideAction::tabs || action == SlideAction::scroll;
}

} // namespace lumaret
