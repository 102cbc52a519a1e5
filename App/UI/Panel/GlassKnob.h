#pragma once

namespace lumaret {

// Tuning of the panel's soft blur, read when the panel sets the blur up.
enum class GlassKnob {
    // The blur view's radius, in points.
    blurRadius,
    // The alpha of the blur view's wash.
    washAlpha,
};

// The value of a knob when there is no system glass, which is always here.
constexpr double fallback(GlassKnob knob) {
    switch (knob) {
    case GlassKnob::blurRadius:
        return 30;
    case GlassKnob::washAlpha:
        return 0.1;
    }
    return 0;
}

} // namespace lumaret
