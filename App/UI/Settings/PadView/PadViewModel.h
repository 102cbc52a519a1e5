#pragma once

#include "Kit/Drawing/PadRegion.h"
#include "Kit/Gesture/ActionLayout.h"
#include "Kit/Gesture/GestureGeometry.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace lumaret {

struct PadPalette;

// The family of regions the picture stresses.
enum class PadMode { edges, corners };

// What moves the picture's layers: the settings, the hovered row and the pause.
struct PadDrawingInputs {
    ActionLayout layout;
    EdgeWidth edgeWidth = EdgeWidth::medium;
    PadMode mode = PadMode::edges;
    std::optional<PadRegion> hover;
    bool paused = false;

    bool operator==(const PadDrawingInputs&) const = default;
};

// A value a layer shows and how long it takes to get there (0: at once).
struct PadFade {
    double value = 0;
    double seconds = 0;
    bool operator==(const PadFade&) const = default;
};

template <class T> using PerEdge = std::array<T, 4>;
template <class T> using PerCorner = std::array<T, 4>;

constexpr std::size_t indexOf(Edge edge) { return static_cast<std::size_t>(edge); }
constexpr std::size_t indexOf(Corner corner) { return static_cast<std::size_t>(corner); }

// Every layer's opacity and grey of the trackpad picture, and how each moves:
// a pure function of the inputs, the palette and reduce motion.
struct PadDrawingLook {
    PerEdge<PadFade> footprint;
    // The band takes its edge's colour (true) or the neutral one.
    PerEdge<bool> footprintColored{};
    PerEdge<PadFade> glow;
    PadFade touchGlows;
    PadFade rails;
    PadFade railsGrayscale;
    PerEdge<PadFade> ring;
    PerCorner<PadFade> assignedDisc;
    PerCorner<PadFade> unassignedDisc;
    PerCorner<PadFade> puckRing;
    // The whole puck group: dimmed while paused.
    PerCorner<PadFade> puck;
    PadFade fingers;
    // The finger dots light a spot on the rail under them.
    bool fingerSpots = false;

    // `pausedBefore`: the pause of the previous evaluation, when there was one;
    // the rails' grey moves along the curve only when the pause changes.
    static PadDrawingLook make(const PadDrawingInputs& inputs, const PadPalette& pal,
                               bool reduceMotion, std::optional<bool> pausedBefore = std::nullopt);

    bool operator==(const PadDrawingLook&) const = default;
};

struct PadViewModel {
    PadViewModel() = delete;

    // Corners exactly when a corner is hovered.
    static PadMode modeFor(const std::optional<PadRegion>& hover);
    static bool assigned(const ActionLayout& layout, Edge edge);
    static bool assigned(const ActionLayout& layout, Corner corner);
    static CornerAction action(const ActionLayout& layout, Corner corner);
    // The width of one device pixel in points; 1 below a scale of 1.
    static double px(double displayScale);
    // The symbol drawn on a corner's puck ("plus" for a corner without an action).
    static std::string_view dotSymbol(CornerAction action);
    // The point size of a puck's symbol, smaller on a far puck.
    static double symbolSize(CornerAction action, bool far);
};

} // namespace lumaret
