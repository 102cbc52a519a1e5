#include "Platform/Multitouch/ReplayTimeline.h"

#include <algorithm>

namespace lumaret::multitouch {

ReplayTimeline::ReplayTimeline(const std::vector<ReplayFrame>& frames) : frames_(&frames) {
    indices_.resize(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        indices_[i] = i;
}

void ReplayTimeline::skipTo(double elapsed) {
    std::optional<std::size_t> lastSkipped;
    while (next_ < indices_.size() && frame(next_).time < elapsed)
        lastSkipped = next_++;
    // Fingers that were already resting when the device stopped are still
    // there when it starts again, as on a pad opened with fingers down: the
    // device reports them at once and keeps repeating them.
    if (lastSkipped && next_ < indices_.size()) {
        last_ = ContactFrame{0, frame(*lastSkipped).records};
        lastSentAt_ = elapsed - heartbeatInterval;
    }
}

ReplayTimeline::Step ReplayTimeline::step(double elapsed, double timestamp) {
    if (next_ < indices_.size() && frame(next_).time <= elapsed) {
        last_ = ContactFrame{timestamp, frame(next_).records};
        lastSentAt_ = elapsed;
        ++next_;
        return {last_, elapsed};
    }
    if (next_ >= indices_.size())
        return {};
    const double nextDue = frame(next_).time;
    if (!last_.hasDownContact())
        return {std::nullopt, nextDue};
    const double beatDue = lastSentAt_ + heartbeatInterval;
    if (beatDue <= elapsed) {
        lastSentAt_ = elapsed;
        return {heartbeatOf(last_, timestamp), std::min(elapsed + heartbeatInterval, nextDue)};
    }
    return {std::nullopt, std::min(beatDue, nextDue)};
}

} // namespace lumaret::multitouch
