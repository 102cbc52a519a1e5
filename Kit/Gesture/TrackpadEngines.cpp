/*
 * Keeps one edge recognizer per pad id and passes each pad's gesture events through a shared gate
 * held in slideOwner. configure ends every gesture through reset before rebuilding the map, so no
 * slide outlives a rebuild with a stale owner. setZones and setBlockedEdges change the live
 * engines in place. process and reset both filter events with passesGate, which lets only the
 * owning pad's slide through while corner events pass from any pad.
 */
#include "Kit/Gesture/TrackpadEngines.h"

namespace lumaret {

namespace {

// Whether one event of `pad` passes the one-slide gate, updating the owner.
bool passesGate(const GestureEvent& event, std::uint64_t pad, std::optional<std::uint64_t>& owner) {
    using Kind = GestureEvent::Kind;
    // `free` holds when no slide runs or this pad already owns it. Example: pad 1 begins and owns
    // the slide; pad 2's begin and moves are then dropped until pad 1's end clears the owner.
    const bool free = !owner || *owner == pad;
    switch (event.kind) {
    case Kind::slideBegan:
        if (free)
            owner = pad;
        return free;
    case Kind::slideMoved:
        return owner == pad;
    case Kind::slideEnded:
        if (owner != pad)
            return false;
        owner.reset();
        return true;
    // Touch-downs and refusals from any pad other than the owner are dropped while the owner's
    // slide runs.
    case Kind::zoneTouchDown:
    case Kind::slideRefused:
        return free;
    case Kind::cornerDoubleTap:
    case Kind::cornerTapArmed:
    case Kind::cornerTapDisarmed:
        return true;
    }
    // A kind outside the listed cases is dropped.
    return false;
}

} // namespace

std::vector<GestureEvent> TrackpadEngines::configure(const std::vector<PadSpec>& pads,
                                                     const LumaretSettings& settings,
                                                     const std::optional<ActionLayout>& layout,
                                                     EdgeSet blockedEdges) {
    // Ending the gestures first also clears slideOwner, so the rebuilt engines start with no
    // owner.
    std::vector<GestureEvent> ended = reset();
    const ActionLayout& zones = layout ? *layout : settings.layout;
    const EdgeSet edges = zones.enabledEdges();
    const CornerSet corners = zones.enabledCorners();

    std::map<std::uint64_t, EdgeEngine> rebuilt;
    for (const PadSpec& pad : pads) {
        EdgeEngine engine(settings.geometry(pad.widthMM, pad.heightMM), edges, corners);
        engine.blockedEdges = blockedEdges;
        // Only pads present both before and now keep their state; pads missing from `pads` are
        // dropped with the old map.
        if (const auto old = engines.find(pad.id); old != engines.end())
            engine.continuing(old->second);
        // With duplicate ids in `pads`, insert_or_assign makes the last one win.
        rebuilt.insert_or_assign(pad.id, std::move(engine));
    }
    engines = std::move(rebuilt);
    return ended;
}

void TrackpadEngines::setZones(const ActionLayout& layout, EdgeSet blockedEdges) {
    const EdgeSet edges = layout.enabledEdges();
    const CornerSet corners = layout.enabledCorners();
    // The engines are changed in place, unlike in configure, so no gesture is ended.
    for (auto& [id, engine] : engines) {
        engine.enabledEdges = edges;
        engine.enabledCorners = corners;
        engine.blockedEdges = blockedEdges;
    }
}

void TrackpadEngines::setBlockedEdges(EdgeSet blockedEdges) {
    for (auto& [id, engine] : engines)
        engine.blockedEdges = blockedEdges;
}

GestureEvents TrackpadEngines::process(const TouchFrame& frame) {
    const auto found = engines.find(frame.deviceID);
    // A frame from an unhandled pad leaves slideOwner untouched.
    if (found == engines.end())
        return {};
    GestureEvents passed;
    for (const GestureEvent& event : found->second.process(frame))
        if (passesGate(event, frame.deviceID, slideOwner))
            passed.push_back(event);
    return passed;
}

std::vector<GestureEvent> TrackpadEngines::reset() {
    std::vector<GestureEvent> ended;
    // The map keeps its ids in ascending order.
    for (auto& [id, engine] : engines)
        for (const GestureEvent& event : engine.reset())
            if (passesGate(event, id, slideOwner))
                ended.push_back(event);
    // Cleared even if the owner's engine gave no end event, so no pad stays the owner after a
    // reset.
    slideOwner.reset();
    return ended;
}

std::set<std::uint64_t> TrackpadEngines::deviceIDs() const {
    std::set<std::uint64_t> ids;
    for (const auto& [id, engine] : engines)
        ids.insert(id);
    return ids;
}

bool TrackpadEngines::isSliding() const {
    for (const auto& [id, engine] : engines)
        if (engine.isSliding())
            return true;
    return false;
}

} // namespace lumaret
