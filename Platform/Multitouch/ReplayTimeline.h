#pragma once

#include "Platform/Multitouch/ContactFrame.h"
#include "Platform/Multitouch/ReplayScript.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace lumaret::multitouch {

// When the frames of one recorded device are due, heartbeats included: while a
// frame with a contact down is the last one sent, it repeats every
// `heartbeatInterval` until the next frame of the device. After the device's
// last frame nothing more comes. Times are seconds since the session started.
class ReplayTimeline {
public:
    static constexpr double heartbeatInterval = 0.010;

    struct Step {
        // To send now: the timeline's own frame, good until the next step.
        const ContactFrame* frame = nullptr;
        std::optional<double> wakeAt; // when to step again; none: never
    };

    // The frames `indices` of `frames`, in order. The frames are the
    // recording's own, shared by its devices: they must outlive the timeline.
    ReplayTimeline(const std::vector<ReplayFrame>& frames, std::vector<std::size_t> indices);
    // All of `frames`.
    explicit ReplayTimeline(const std::vector<ReplayFrame>& frames);

    // Passes over the frames due before `elapsed`: they happened while the
    // device was stopped, and nobody was there to hear them. Contacts still
    // down at `elapsed` are reported again at once, as heartbeats.
    void skipTo(double elapsed);
    // What is due at `elapsed`; a frame carries `timestamp`.
    Step step(double elapsed, double timestamp);

private:
    const ReplayFrame& frame(std::size_t i) const { return (*frames_)[indices_[i]]; }
    void reserveFrames();

    const std::vector<ReplayFrame>* frames_;
    std::vector<std::size_t> indices_;
    std::size_t next_ = 0;
    // Sent frames are built in these two, which have room for the largest
    // frame from the start: a playing device allocates nothing.
    ContactFrame last_;
    ContactFrame beat_;
    double lastSentAt_ = 0;
};

} // namespace lumaret::multitouch
