#include "Kit/LumaretSettings.h"

namespace lumaret {

GestureGeometry LumaretSettings::geometry(double padWidthMM, double padHeightMM) const {
    GestureGeometry g(padWidthMM, padHeightMM);
    const BandDepths bands = bandsMM(edgeWidth);
    g.sideBandMM = bands.side;
    g.bottomBandMM = bands.bottom;
    g.topBandMM = bands.top;
    for (const auto& [edge, span] : spans)
        if (span.start > 0 || span.end < 1)
            g.spans[edge] = span;
    return g;
}

} // namespace lumaret
