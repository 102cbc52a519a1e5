#pragma once

#include "Kit/Gesture/EdgeEngine.h"
#include "Kit/Gesture/GestureEvent.h"
#include "Kit/Gesture/TrackpadEngines.h"
#include "Kit/Touch/TouchFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace lumaret {

inline void PrintTo(const GestureEvent& event, std::ostream* os) {
    *os << toString(event);
}

namespace testing_support {

// Builds the frames of a touch script: "finger 1 down at (0.97, 0.40) at t = 0,
// move to (0.97, 0.60) over 10 frames, lift". Every frame carries every finger
// that is down; a finger's first frame has phase makeTouch, its last breakTouch.
// Frames are `period` apart unless `at` or `wait` say otherwise.
class FrameScript {
public:
    explicit FrameScript(std::uint64_t device = 1, double period = 0.008)
        : device_(device), period_(period) {}

    // The time of the next frame.
    FrameScript& at(double time) {
        time_ = time;
        return *this;
    }
    FrameScript& wait(double seconds) {
        time_ += seconds;
        return *this;
    }
    FrameScript& down(std::int32_t id, double x, double y, double size = 1.0) {
        fingers_.push_back({id, x, y, 0, 0, size, Touch::Phase::makeTouch});
        return emit();
    }
    // Moves in `steps` equal frames to (x, y).
    FrameScript& moveTo(std::int32_t id, double x, double y, int steps = 1) {
        Touch& finger = find(id);
        const double fromX = finger.x;
        const double fromY = finger.y;
        for (int i = 1; i <= steps; ++i) {
            Touch& moving = find(id);
            moving.x = i == steps ? x : fromX + (x - fromX) * i / steps;
            moving.y = i == steps ? y : fromY + (y - fromY) * i / steps;
            emit();
        }
        return *this;
    }
    FrameScript& resize(std::int32_t id, double size) {
        find(id).size = size;
        return emit();
    }
    // Frames with nothing changed.
    FrameScript& hold(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            emit();
        return *this;
    }
    FrameScript& lift(std::int32_t id) {
        find(id).phase = Touch::Phase::breakTouch;
        emit();
        std::erase_if(fingers_, [id](const Touch& t) { return t.id == id; });
        return *this;
    }
    // A frame exactly as given, at the script's time and on its device.
    FrameScript& raw(std::vector<Touch> touches) {
        frames_.push_back({time_, std::move(touches), device_});
        time_ += period_;
        return *this;
    }

    const std::vector<TouchFrame>& frames() const { return frames_; }

private:
    Touch& find(std::int32_t id) {
        for (Touch& t : fingers_)
            if (t.id == id)
                return t;
        ADD_FAILURE() << "finger " << id << " is not down";
        static Touch none;
        return none;
    }
    FrameScript& emit() {
        frames_.push_back({time_, fingers_, device_});
        time_ += period_;
        for (Touch& t : fingers_)
            if (t.phase == Touch::Phase::makeTouch)
                t.phase = Touch::Phase::touching;
        return *this;
    }

    std::uint64_t device_;
    double period_;
    double time_ = 0;
    std::vector<Touch> fingers_;
    std::vector<TouchFrame> frames_;
};

// Every event the engine gives for the script, in order.
template <class Recognizer>
std::vector<GestureEvent> run(Recognizer& recognizer, const FrameScript& script) {
    std::vector<GestureEvent> events;
    for (const TouchFrame& frame : script.frames())
        for (const GestureEvent& event : recognizer.process(frame))
            events.push_back(event);
    return events;
}

// The events of the frames added to the script since the last call; `played`
// counts the frames already run.
template <class Recognizer>
std::vector<GestureEvent> runNew(Recognizer& recognizer, const FrameScript& script,
                                 std::size_t& played) {
    std::vector<GestureEvent> events;
    for (; played < script.frames().size(); ++played)
        for (const GestureEvent& event : recognizer.process(script.frames()[played]))
            events.push_back(event);
    return events;
}

// The events as a lagging consumer's queue holds them: runs of moves folded.
inline std::vector<GestureEvent> folded(const std::vector<GestureEvent>& events) {
    std::vector<GestureEvent> queue;
    GestureEvent::enqueue(events, queue);
    return queue;
}

// Equal events, with deltas compared to within `tolerance`.
inline ::testing::AssertionResult sameEvents(const std::vector<GestureEvent>& actual,
                                             const std::vector<GestureEvent>& expected,
                                             double tolerance = 1e-9) {
    auto list = [](const std::vector<GestureEvent>& events) {
        std::string text = "[";
        for (const GestureEvent& e : events)
            text += (text.size() > 1 ? ", " : "") + toString(e);
        return text + "]";
    };
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i) {
        GestureEvent a = actual[i];
        if (a.kind == GestureEvent::Kind::slideMoved &&
            std::abs(a.delta - expected[i].delta) <= tolerance)
            a.delta = expected[i].delta;
        same = a == expected[i];
    }
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << list(actual) << "\n  expected " << list(expected);
}

inline EdgeSet allEdges() {
    return {Edge::left, Edge::right, Edge::bottom, Edge::top};
}
inline CornerSet allCorners() {
    return {Corner::topLeft, Corner::topRight, Corner::bottomLeft, Corner::bottomRight};
}

// A recognizer on the default 157.8 x 97.8 mm pad with medium bands and every
// zone live.
inline EdgeEngine defaultEngine() {
    return EdgeEngine(GestureGeometry(), allEdges(), allCorners());
}

} // namespace testing_support
} // namespace lumaret
