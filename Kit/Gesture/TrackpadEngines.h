#pragma once

#include "Kit/Gesture/ActionLayout.h"
#include "Kit/Gesture/EdgeEngine.h"
#include "Kit/Gesture/GestureEvents.h"
#include "Kit/Gesture/PadSpec.h"
#include "Kit/LumaretSettings.h"
#include "Kit/Touch/TouchFrame.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace lumaret {

// One recognizer per supported pad, and a gate that lets one pad at a time drive
// a slide while the corner events of every pad pass. A plain value; its owner
// serialises every call.
struct TrackpadEngines {
    std::map<std::uint64_t, EdgeEngine> engines;
    // The pad whose slide is let through; absent while no slide runs.
    std::optional<std::uint64_t> slideOwner;

    // Rebuilds the recognizers for `pads` with `layout` (the settings' layout
    // when absent). Returns the ends of the gestures the rebuild cut short.
    // Fingers resting on a pad that keeps its recognizer stay known.
    std::vector<GestureEvent> configure(const std::vector<PadSpec>& pads,
                                        const LumaretSettings& settings,
                                        const std::optional<ActionLayout>& layout,
                                        EdgeSet blockedEdges);
    // Changes the live zones; gestures in progress keep the zone they began in.
    void setZones(const ActionLayout& layout, EdgeSet blockedEdges);
    void setBlockedEdges(EdgeSet blockedEdges);
    // Steps the frame's pad, gated. A frame of a pad without a recognizer gives
    // nothing.
    GestureEvents process(const TouchFrame& frame);
    // Ends every gesture, pads in ascending id order, gated; then no pad owns
    // the slide.
    std::vector<GestureEvent> reset();

    bool handles(std::uint64_t deviceID) const { return engines.count(deviceID) != 0; }
    std::set<std::uint64_t> deviceIDs() const;
    bool isSliding() const;
};

} // namespace lumaret
