/*
 * Holds the page's rules and the slider's geometry without any widgets: span text, stored-span
 * lookup, the action test, span writes, and the mapping between knob fractions 0...1 and points
 * along the slider's width.
 */
#include "App/UI/Settings/AreaPage/AreaPageModel.h"

#include <algorithm>
#include <cmath>

namespace lumaret {

// llround rounds halves away from zero: 0.125 becomes 12.5 and then 13.
long long roundedPercent(double fraction) {
    return std::llround(fraction * 100);
}

std::string AreaPageRules::describe(const EdgeSpan& span, Edge) {
    if (span.isWhole())
        return "Whole edge";
    // A span from 0.125 to 0.5 reads "13% to 50%".
    return std::to_string(roundedPercent(span.start)) + "% to " +
           std::to_string(roundedPercent(span.end)) + "%";
}

EdgeSpan AreaPageRules::span(const LumaretSettings& settings, Edge edge) {
    const auto it = settings.spans.find(edge);
    return it != settings.spans.end() ? it->second : EdgeSpan::whole();
}

bool AreaPageRules::assigned(const LumaretSettings& settings, Edge edge) {
    const auto it = settings.layout.edges.find(edge);
    // Both a missing entry and SlideAction::none count as having no action.
    return it != settings.layout.edges.end() && it->second != SlideAction::none;
}

LumaretSettings AreaPageRules::withSpan(LumaretSettings settings, Edge edge,
                                        const EdgeSpan& span) {
    // The map keeps only partial spans; span() reads a missing entry back as whole, so the two
    // stay consistent.
    if (span.isWhole())
        settings.spans.erase(edge);
    else
        settings.spans[edge] = span;
    return settings;
}

double RangeSliderModel::fraction(double x) const {
    // With the default width 292 and knob 16, the travel is 276; x = 146 gives (146 - 8) / 276 =
    // 0.5. The negated test also maps NaN to 0.
    const double t = (x - knob / 2) / travel();
    if (!(t > 0))
        return 0;
    return t > 1 ? 1 : t;
}

double RangeSliderModel::barWidth(const EdgeSpan& span) const {
    // A span from 0.5 to 0.51 gives 0.01 × 276 = 2.76 points, raised to the track height of 4.
    return std::max((span.end - span.start) * travel(), trackHeight);
}

EdgeSpan RangeSliderModel::dragged(const EdgeSpan& span, bool startKnob, double x) const {
    const double t = fraction(x);
    if (startKnob)
        return EdgeSpan(std::min(t, span.end - EdgeSpan::minLength), span.end);
    return EdgeSpan(span.start, std::max(t, span.start + EdgeSpan::minLength));
}

EdgeSpan RangeSliderModel::adjusted(const EdgeSpan& span, bool startKnob, int direction) {
    // Only the sign of direction counts: 3 moves by +0.05 just as 1 does, and 0 moves nothing.
    const double d = direction > 0 ? step : direction < 0 ? -step : 0;
    if (startKnob)
        return EdgeSpan(std::min(span.start + d, span.end - EdgeSpan::minLength), span.end);
    return EdgeSpan(span.start, std::max(span.end + d, span.start + EdgeSpan::minLength));
}

std::string RangeSliderModel::knobLabel(const std::string& label, bool vertical, bool startKnob) {
    // A vertical start knob labelled "X" is named "X, top end".
    const char* end = startKnob ? (vertical ? "top end" : "left end")
                                : (vertical ? "bottom end" : "right end");
    return label + ", " + end;
}

std::string RangeSliderModel::knobValue(double v) {
    // 0.5 gives "50 percent".
    return std::to_string(roundedPercent(v)) + " percent";
}

} // namespace lumaret
