#pragma once

#include "Kit/Gesture/EdgeSpan.h"
#include "Kit/LumaretSettings.h"

#include <array>
#include <string>

namespace lumaret {

// What the Active area page shows and writes, without its widgets.
struct AreaPageRules {
    static constexpr std::array<Edge, 4> edgeOrder{Edge::right, Edge::left, Edge::bottom,
                                                   Edge::top};
    static constexpr std::string_view hint =
        "A slide starts only in the coloured part of an edge. Drag either end of a range; "
        "double click it to use the whole edge.";

    // "Whole edge", or "a% to b%" with both ends rounded half away from zero.
    // The edge plays no part.
    static std::string describe(const EdgeSpan& span, Edge edge);
    // The span of an edge; the whole edge when none is stored.
    static EdgeSpan span(const LumaretSettings& settings, Edge edge);
    // An edge has an action when its entry is present and not none.
    static bool assigned(const LumaretSettings& settings, Edge edge);
    // The record with the edge's span: a whole span removes the entry.
    static LumaretSettings withSpan(LumaretSettings settings, Edge edge, const EdgeSpan& span);
};

// The geometry and the edits of the two-knob slider, in points of its own
// frame (width x 22). The start knob edits `start`, the end knob `end`; the
// knobs stay at least EdgeSpan::minLength apart.
struct RangeSliderModel {
    static constexpr double height = 22;
    static constexpr double trackHeight = 4;
    static constexpr double step = 0.05;

    double width = 292;
    double knob = 16;

    double travel() const { return width - knob; }
    // The centre of a knob at fraction v.
    double centre(double v) const { return knob / 2 + v * travel(); }
    // The fraction under a pointer at x, clamped to 0...1.
    double fraction(double x) const;
    // The active bar: at least as wide as the track is high.
    double barWidth(const EdgeSpan& span) const;
    double barCentre(const EdgeSpan& span) const {
        return (centre(span.start) + centre(span.end)) / 2;
    }

    // A drag of one knob to x.
    EdgeSpan dragged(const EdgeSpan& span, bool startKnob, double x) const;
    // An accessibility adjustment: `direction` +1 increments, -1 decrements,
    // anything else leaves the value.
    static EdgeSpan adjusted(const EdgeSpan& span, bool startKnob, int direction);

    // The knob's accessibility label and value.
    static std::string knobLabel(const std::string& label, bool vertical, bool startKnob);
    static std::string knobValue(double v);
};

// Rounds half away from zero to a whole percentage.
long long roundedPercent(double fraction);

} // namespace lumaret
