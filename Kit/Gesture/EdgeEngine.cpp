/*
 * Turns frames of pad touches into gesture events: slides along enabled edges and double taps in
 * enabled corners. Idle waits for one new finger in a zone and moves to Candidate, which measures
 * movement until it starts or refuses a slide, settles a tap on lift, or gives up into Ignoring.
 * Sliding follows one finger until it lifts, and Ignoring waits for every finger to lift. The
 * engine keeps the ids down in the previous frame to tell new fingers from old, and the last
 * corner tap to pair taps across touches.
 */
#include "Kit/Gesture/EdgeEngine.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

namespace lumaret {

namespace {

// Positions further than this from the pad (in pad fractions) are garbage, as
// are non-finite ones. The bound also keeps every distance and delta finite.
constexpr double farOffPad = 1e6;

bool hasUsablePosition(const Touch& touch) {
    return std::isfinite(touch.x) && std::isfinite(touch.y) && std::abs(touch.x) <= farOffPad &&
           std::abs(touch.y) <= farOffPad;
}

} // namespace

// The down touches of one frame, found without copying them out.
class EdgeEngine::DownTouches {
public:
    // The count is taken once here, so size() and empty() cost nothing, while first() and find()
    // rescan the span.
    explicit DownTouches(std::span<const Touch> touches) : touches_(touches) {
        for (const Touch& touch : touches_)
            if (touch.isDown())
                ++count_;
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    const Touch* first() const {
        for (const Touch& touch : touches_)
            if (touch.isDown())
                return &touch;
        return nullptr;
    }
    const Touch* find(std::int32_t id) const {
        for (const Touch& touch : touches_)
            if (touch.isDown() && touch.id == id)
                return &touch;
        return nullptr;
    }
    bool anyPalmSized() const {
        for (const Touch& touch : touches_)
            if (touch.isDown() && touch.isPalmSized())
                return true;
        return false;
    }

private:
    std::span<const Touch> touches_;
    std::size_t count_ = 0;
};

// Once more ids were down than fit, every id counts as seen, so in stepIdle only a makeTouch phase
// then marks a finger new.
bool EdgeEngine::TouchIDs::contains(std::int32_t id) const {
    if (full_)
        return true;
    return std::find(ids_.begin(), ids_.begin() + count_, id) != ids_.begin() + count_;
}

void EdgeEngine::TouchIDs::assignDown(const TouchFrame& frame) {
    count_ = 0;
    full_ = false;
    for (const Touch& touch : frame.touches) {
        if (!touch.isDown())
            continue;
        if (count_ == capacity) {
            full_ = true;
            return;
        }
        ids_[count_++] = touch.id;
    }
}

EdgeEngine::EdgeEngine(GestureGeometry geometry, EdgeSet enabledEdges, CornerSet enabledCorners)
    : geometry(std::move(geometry)), enabledEdges(enabledEdges), enabledCorners(enabledCorners) {}

std::string_view EdgeEngine::stateName() const {
    struct Name {
        std::string_view operator()(const Candidate&) const { return "candidate"; }
        std::string_view operator()(const Sliding&) const { return "sliding"; }
        std::string_view operator()(const Idle&) const { return "idle"; }
        std::string_view operator()(const Ignoring&) const { return "ignoring"; }
    };
    return std::visit(Name{}, state_);
}

// Exactly one step runs per frame; Ignoring returns to Idle only on a frame with no finger down.
GestureEvents EdgeEngine::process(const TouchFrame& frame) {
    const DownTouches down(frame.touches);
    GestureEvents events;
    if (const auto* candidate = std::get_if<Candidate>(&state_))
        events = stepCandidate(*candidate, down, frame.timestamp);
    else if (const auto* sliding = std::get_if<Sliding>(&state_))
        events = stepSliding(*sliding, down);
    else if (std::holds_alternative<Idle>(state_))
        events = stepIdle(down, frame.timestamp);
    else if (down.empty())
        state_ = Idle{};
    // Recorded after the step, so each step compares this frame with the previous one.
    previousDown_.assignDown(frame);
    return events;
}

// Closes what is open, ending a slide or disarming an armed tap, then goes Idle; the pending last
// tap is kept, so a double tap can still pair across a reset.
GestureEvents EdgeEngine::reset() {
    GestureEvents events;
    if (const auto* sliding = std::get_if<Sliding>(&state_))
        events.push_back(GestureEvent::slideEnded(sliding->edge));
    else if (const auto* candidate = std::get_if<Candidate>(&state_); candidate && candidate->armed)
        events.push_back(GestureEvent::cornerTapDisarmed());
    state_ = Idle{};
    return events;
}

GestureEvents EdgeEngine::stepIdle(const DownTouches& down, double now) {
    if (down.empty())
        return {};
    if (down.size() == 1) {
        const Touch& touch = *down.first();
        // A finger already down in the previous frame starts no candidate unless its phase says it
        // has just touched.
        const bool isNew =
            touch.phase == Touch::Phase::makeTouch || !previousDown_.contains(touch.id);
        if (isNew && !touch.isPalmSized()) {
            // A finger whose position is garbage lies in no zone.
            if (!hasUsablePosition(touch)) {
                state_ = Ignoring{};
                return {};
            }
            const EdgeSet edges = edgeBands(touch);
            const std::optional<Corner> corner = cornerSquare(touch);
            if (edges.empty() && !corner) {
                state_ = Ignoring{};
                return {};
            }
            // Armed means this touch, if it turns into a tap, would complete a double tap: same
            // corner as the last tap and within doubleTapGap of its lift. Listeners learn of it at
            // touch-down.
            const bool armed = corner && lastTap_ && lastTap_->corner == *corner &&
                               now - lastTap_->liftTime <= geometry.doubleTapGap;
            state_ = Candidate{touch.id, touch.x, touch.y, now, edges, corner, 0, armed};
            GestureEvents events{GestureEvent::zoneTouchDown(corner)};
            if (armed)
                events.push_back(GestureEvent::cornerTapArmed(*corner));
            return events;
        }
    }
    // Reached for two or more fingers, a palm, or an old finger; only a palm forgets the last tap.
    if (down.anyPalmSized())
        lastTap_.reset();
    state_ = Ignoring{};
    return {};
}

GestureEvents EdgeEngine::stepCandidate(Candidate candidate, const DownTouches& down, double now) {
    const Touch* found = down.find(candidate.id);
    if (found == nullptr) {
        // A finger still down means the rest of the touch is ignored; decideTap does not change
        // this state.
        state_ = down.empty() ? State{Idle{}} : State{Ignoring{}};
        GestureEvents events = decideTap(candidate, now);
        // An armed touch that ended without a double tap gets its disarm event here.
        if (events.empty() && candidate.armed)
            events.push_back(GestureEvent::cornerTapDisarmed());
        return events;
    }
    const Touch& touch = *found;
    GestureEvents pre;
    // Returned only on paths that leave Candidate; the still-waiting path returns no events, so
    // the armed state carries to the next frame.
    if (candidate.armed)
        pre.push_back(GestureEvent::cornerTapDisarmed());

    if (down.size() > 1) {
        state_ = Ignoring{};
        return pre;
    }
    if (touch.isPalmSized()) {
        lastTap_.reset();
        state_ = Ignoring{};
        return pre;
    }
    // A finger that reports garbage can neither move a slide nor finish a tap.
    if (!hasUsablePosition(touch)) {
        state_ = Ignoring{};
        return pre;
    }

    // Pad fractions become millimetres so the thresholds mean the same on both axes; e.g. a 0.01
    // move across a 100 mm wide pad is 1 mm.
    const double dx = (touch.x - candidate.startX) * geometry.padWidthMM;
    const double dy = (touch.y - candidate.startY) * geometry.padHeightMM;
    // The largest distance from the start seen so far, not the final one, so a finger that moves
    // out and back is still no tap.
    candidate.maxMoveMM = std::max(candidate.maxMoveMM, std::sqrt(dx * dx + dy * dy));
    const double adx = std::abs(dx);
    const double ady = std::abs(dy);
    if (std::max(adx, ady) < geometry.activationMM) {
        state_ = candidate;
        return {};
    }
    const EdgeSet& edges = candidate.edges;
    // Side edges are tried first, and the movement must lean by axisRatio toward the edge's axis.
    // A touch in both the left and right bands slides the left edge.
    if (ady >= geometry.axisRatio * adx &&
        (edges.contains(Edge::left) || edges.contains(Edge::right)))
        return beginSlide(candidate, touch, edges.contains(Edge::left) ? Edge::left : Edge::right,
                          pre);
    if (adx >= geometry.axisRatio * ady &&
        (edges.contains(Edge::bottom) || edges.contains(Edge::top)))
        return beginSlide(candidate, touch, edges.contains(Edge::bottom) ? Edge::bottom : Edge::top,
                          pre);
    state_ = Ignoring{};
    return pre;
}

GestureEvents EdgeEngine::beginSlide(const Candidate& candidate, const Touch& touch, Edge edge,
                                     GestureEvents events) {
    // A blocked edge sends a refusal event instead of a slide, and the touch is ignored to its
    // end.
    if (blockedEdges.contains(edge)) {
        state_ = Ignoring{};
        events.push_back(GestureEvent::slideRefused(edge));
        return events;
    }
    const bool vertical = slidesVertically(edge);
    const double position = vertical ? touch.y : touch.x;
    const double start = vertical ? candidate.startY : candidate.startX;
    state_ = Sliding{touch.id, edge, position};
    events.push_back(GestureEvent::slideBegan(edge));
    // The first move carries the travel made before activation, in pad fractions along the edge.
    events.push_back(GestureEvent::slideMoved(edge, position - start));
    return events;
}

GestureEvents EdgeEngine::stepSliding(Sliding sliding, const DownTouches& down) {
    // Other fingers do not matter, and a sliding finger that grows to palm size
    // keeps sliding.
    const Touch* touch = down.find(sliding.id);
    // Losing the finger or its position ends the slide; if another finger is still down, the rest
    // of the touch goes to Ignoring.
    if (touch == nullptr || !hasUsablePosition(*touch)) {
        state_ = down.empty() ? State{Idle{}} : State{Ignoring{}};
        return {GestureEvent::slideEnded(sliding.edge)};
    }
    const double position = slidesVertically(sliding.edge) ? touch->y : touch->x;
    const double delta = position - sliding.last;
    sliding.last = position;
    state_ = sliding;
    if (delta == 0)
        return {};
    return {GestureEvent::slideMoved(sliding.edge, delta)};
}

GestureEvents EdgeEngine::decideTap(const Candidate& candidate, double liftTime) {
    // Written so that a non-finite time or distance is no tap. The limits are
    // inclusive.
    const bool isTap = candidate.corner &&
                       liftTime - candidate.startTime <= geometry.tapMaxDuration &&
                       candidate.maxMoveMM <= geometry.tapMaxMoveMM;
    if (!isTap) {
        // An edge-only touch breaks a pending double tap too.
        lastTap_.reset();
        return {};
    }
    const Corner corner = *candidate.corner;
    // The gap runs from the previous lift to this touch-down, the same test that armed it in
    // stepIdle; a completed pair is forgotten, so a third tap starts a new pair.
    if (lastTap_ && lastTap_->corner == corner &&
        candidate.startTime - lastTap_->liftTime <= geometry.doubleTapGap) {
        lastTap_.reset();
        return {GestureEvent::cornerDoubleTap(corner)};
    }
    lastTap_ = LastTap{corner, liftTime};
    return {};
}

EdgeSet EdgeEngine::edgeBands(const Touch& touch) const {
    const GestureGeometry& g = geometry;
    const double mmX = touch.x * g.padWidthMM;
    const double mmY = touch.y * g.padHeightMM;
    // The array follows Edge's declaration order, which the cast below relies on; y grows from the
    // bottom (front) edge.
    const std::array<bool, 4> inBand{
        mmX <= g.sideBandMM,
        mmX >= g.padWidthMM - g.sideBandMM,
        mmY <= g.bottomBandMM,
        mmY >= g.padHeightMM - g.topBandMM,
    };
    EdgeSet edges;
    for (Edge edge : allCases<Edge>()) {
        if (!inBand[static_cast<std::size_t>(edge)] || !enabledEdges.contains(edge))
            continue;
        const auto entry = g.spans.find(edge);
        const EdgeSpan active = entry == g.spans.end() ? EdgeSpan::whole() : entry->second;
        if (active.contains(EdgeSpan::along(edge, touch.x, touch.y)))
            edges.insert(edge);
    }
    return edges;
}

std::optional<Corner> EdgeEngine::cornerSquare(const Touch& touch) const {
    const GestureGeometry& g = geometry;
    const double mmX = touch.x * g.padWidthMM;
    const double mmY = touch.y * g.padHeightMM;
    const bool leftColumn = mmX <= g.cornerMM;
    // Testing the left column first means a pad narrower than two corner squares gives left
    // corners only.
    const bool rightColumn = !leftColumn && mmX >= g.padWidthMM - g.cornerMM;
    if (!leftColumn && !rightColumn)
        return std::nullopt;
    std::optional<Corner> corner;
    // The low-y side holds the bottom corners; a touch between the two squares lies in no corner.
    if (mmY <= g.cornerMM)
        corner = leftColumn ? Corner::bottomLeft : Corner::bottomRight;
    else if (mmY >= g.padHeightMM - g.cornerMM)
        corner = leftColumn ? Corner::topLeft : Corner::topRight;
    if (corner && !enabledCorners.contains(*corner))
        return std::nullopt;
    return corner;
}

} // namespace lumaret
