#include "Platform/Multitouch/ReplayTimeline.h"

#include <algorithm>

namespace lumaret::multitouch {

ReplayTimeline::ReplayTimeline(const std::vector<ReplayFrame>& frames,
                               std::vector<std::size_t> indices)
    : frames_(&frames), indices_(std::move(indices)) {
    reserveFrames();
}

ReplayTimeline::ReplayTimeline(const std::vector<ReplayFrame>& frames) : frames_(&frames) {
    indices_.resize(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        indices_[i] = i;
    reserveFrames();
}

void ReplayTimeline::reserveFrames() {
    std::size_t most = 0;
    for (std::size_t i = 0; i < indices_.size(); ++i)
        most = std::max(most, frame(i).records.size());
    last_.records.reserve(most);
    beat_.records.reserve(most);
}

void ReplayTimeline::skipTo(double elapsed) {
    std::optional<std::size_t> lastSkipped;
    while (next_ < indices_.size() && frame(next_).time < elapsed)
        lastSkipped = next_++;
    // Fingers that were already resting when the device stopped are still
    // there when it starts again, as on a pad opened with fingers down: the
    // device reports them at once and keeps repeating them.
    if (lastSkipped && next_ < indices_.size()) {
        last_.timestamp = 0;
        last_.records = frame(*lastSkipped).records;
        lastSentAt_ = elapsed - heartbeatInterval;
    }
}

ReplayTimeline::Step ReplayTimeline::step(double elapsed, double timestamp) {
    if (next_ < indices_.size() && frame(next_).time <= elapsed) {
        // Assigning keeps last_'s storage, which has room for every frame.
        last_.timestamp = timestamp;
        last_.records = frame(next_).records;
        lastSentAt_ = elapsed;
        ++next_;
        return {&last_, elapsed};
    }
    if (next_ >= indices_.size())
        return {};
    const double nextDue = frame(next_).time;
    if (!last_.hasDownContact())
        return {nullptr, nextDue};
    const double beatDue = lastSentAt_ + heartbeatInterval;
    if (beatDue <= elapsed) {
        lastSentAt_ = elapsed;
        const ContactFrame* beat = heartbeatOf(last_, timestamp, beat_) ? &beat_ : nullptr;
        return {beat, std::min(elapsed + heartbeatInterval, nextDue)};
    }
    return {nullptr, std::min(beatDue, nextDue)};
}

} // namespace lumaret::multitouch
