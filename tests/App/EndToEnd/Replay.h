/*
 * Builds a touch session twice over: as JSON lines for the program to read and as TouchFrame
 * values for in-process checks. A shared clock t advances by one period per frame and by set
 * pauses between gestures, and the gesture methods return the same Replay so calls chain.
 */
#pragma once

#include "Kit/Touch/TouchFrame.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace lumaret {

// A replayed session for the real program (LUMARET_TOUCH_REPLAY): one
// built-in pad, frames as JSON lines, 8 ms apart.
struct Replay {
    static constexpr double period = 0.008;

    // The first line describes device 1, which every frame line refers to.
    std::vector<std::string> lines{
        R"({"device":{"id":1,"builtIn":true,"widthMM":157.8,"heightMM":97.8,"family":105}})"};
    std::vector<TouchFrame> frames;
    double t = 0.6; // after the launch has settled

    void frame(std::vector<Touch> touches) {
        nlohmann::json list = nlohmann::json::array();
        for (const Touch& touch : touches)
            list.push_back({{"id", touch.id},
                            {"state", static_cast<int>(touch.phase)},
                            {"x", touch.x},
                            {"y", touch.y}});
        lines.push_back(nlohmann::json{{"t", t}, {"device", 1}, {"touches", list}}.dump());
        frames.push_back({t, touches, 1});
        t += period;
    }
    // One finger up the right edge, in small steps.
    Replay& slideUpRight(double from = 0.3, double to = 0.7, int steps = 40) {
        return slideUp(0.98, from, to, steps);
    }
    // Makes steps + 3 frames and then a 0.3 s pause: at 40 steps that moves t by 43 × 0.008 + 0.3
    // = 0.644 s.
    Replay& slideUp(double x, double from, double to, int steps) {
        frame({{1, x, from, 0, 0, 1, Touch::Phase::makeTouch}});
        for (int i = 1; i <= steps; ++i)
            frame({{1, x, from + (to - from) * i / steps, 0, 0, 1, Touch::Phase::touching}});
        frame({{1, x, to, 0, 0, 1, Touch::Phase::breakTouch}});
        frame({});
        t += 0.3;
        return *this;
    }
    Replay& doubleTapTopRight() {
        // Each tap uses its own id, 2 then 3, with four frames per tap and a 0.1 s gap after each.
        for (int id : {2, 3}) {
            frame({{id, 0.98, 0.97, 0, 0, 1, Touch::Phase::makeTouch}});
            frame({{id, 0.98, 0.97, 0, 0, 1, Touch::Phase::touching}});
            frame({{id, 0.98, 0.97, 0, 0, 1, Touch::Phase::breakTouch}});
            frame({});
            t += 0.1;
        }
        t += 0.3;
        return *this;
    }
};

} // namespace lumaret
