#include "Platform/Multitouch/ReplayTimeline.h"

#include <algorithm>

namespace lumaret::multitouch {

ReplayTimeline::Step ReplayTimeline::step(double elapsed, double timestamp) {
    if (next_ < frames_.size() && frames_[next_].time <= elapsed) {
        last_ = ContactFrame{timestamp, frames_[next_].records};
        lastSentAt_ = elapsed;
        ++next_;
        return {last_, elapsed};
    }
    if (next_ >= frames_.size())
        return {};
    const double nextDue = frames_[next_].time;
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
