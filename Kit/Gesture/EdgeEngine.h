#pragma once

#include "Kit/Gesture/ActionLayout.h"
#include "Kit/Gesture/Actions.h"
#include "Kit/Gesture/GestureEvents.h"
#include "Kit/Gesture/GestureGeometry.h"
#include "Kit/Touch/TouchFrame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace lumaret {

// Recognises, on one pad, a one-finger slide along an edge band and a one-finger
// double tap in a corner square. Fed one frame at a time; knows nothing of
// actions, only which zones are live and which edges are blocked.
//
// States: idle (waiting for a single new finger), candidate (one finger down in
// a live zone, tap or slide not yet decided), sliding, and ignoring (the touches
// can no longer form a gesture; waits until no finger is down). The engine never
// times out by itself.
class EdgeEngine {
public:
    GestureGeometry geometry;
    // Edges whose band is live.
    EdgeSet enabledEdges;
    // Corners whose square is live.
    CornerSet enabledCorners;
    // Live edges whose action cannot run now: a slide there is refused.
    EdgeSet blockedEdges;

    EdgeEngine(GestureGeometry geometry, EdgeSet enabledEdges, CornerSet enabledCorners);

    // One step with the frame's down touches and its time. The device id is not
    // looked at; the owner routes frames.
    GestureEvents process(const TouchFrame& frame);
    // Ends whatever is in progress and goes idle. A pending first tap and the
    // fingers of the last frame are kept.
    GestureEvents reset();
    bool isSliding() const { return std::holds_alternative<Sliding>(state_); }
    // Takes over the fingers `other` saw down in its last frame, so that a
    // rebuilt engine does not take a resting finger for a new touch.
    void continuing(const EdgeEngine& other) { previousDown_ = other.previousDown_; }

    // "idle", "candidate", "sliding" or "ignoring", for tests and debugging.
    std::string_view stateName() const;

private:
    struct Candidate {
        std::int32_t id = 0;
        double startX = 0;
        double startY = 0;
        double startTime = 0;
        // The live bands containing the start point; iterates left, right,
        // bottom, top.
        EdgeSet edges;
        std::optional<Corner> corner;
        double maxMoveMM = 0;
        bool armed = false;
    };
    struct Sliding {
        std::int32_t id = 0;
        Edge edge = Edge::left;
        // The finger's last position along the edge's axis.
        double last = 0;
    };
    struct Idle {};
    struct Ignoring {};
    using State = std::variant<Candidate, Sliding, Idle, Ignoring>;

    struct LastTap {
        Corner corner;
        double liftTime;
    };

    // The ids of the previous frame's down touches, kept inline. A frame with
    // more fingers than fit marks the set full, and then every id counts as
    // seen: that can only keep a resting finger from starting a gesture.
    class TouchIDs {
    public:
        static constexpr std::size_t capacity = 32;
        bool contains(std::int32_t id) const;
        void assignDown(const TouchFrame& frame);

    private:
        std::array<std::int32_t, capacity> ids_{};
        std::size_t count_ = 0;
        bool full_ = false;
    };

    class DownTouches;

    GestureEvents stepIdle(const DownTouches& down, double now);
    GestureEvents stepCandidate(Candidate candidate, const DownTouches& down, double now);
    GestureEvents stepSliding(Sliding sliding, const DownTouches& down);
    GestureEvents beginSlide(const Candidate& candidate, const Touch& touch, Edge edge,
                             GestureEvents events);
    GestureEvents decideTap(const Candidate& candidate, double liftTime);

    EdgeSet edgeBands(const Touch& touch) const;
    std::optional<Corner> cornerSquare(const Touch& touch) const;

    State state_ = Idle{};
    std::optional<LastTap> lastTap_;
    TouchIDs previousDown_;
};

} // namespace lumaret
