/*
 * Plays one recorded device's frames at their recorded times and builds Device objects for a
 * recording. All sources of a session share one clock origin, which the first start sets. run asks
 * a timeline over the device's frames what is due and emits it at once; otherwise it sleeps in
 * ppoll on the stop descriptor until the next wake time.
 */
#include "Platform/Multitouch/ReplaySource.h"

#include "Platform/Multitouch/ReplayTimeline.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace lumaret::multitouch {

namespace {
using Clock = std::chrono::steady_clock;

double secondsOf(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}
} // namespace

ReplaySession::Start ReplaySession::start() {
    std::lock_guard lock(mutex_);
    if (origin_)
        return {*origin_, true};
    origin_ = Clock::now();
    return {*origin_, false};
}

void ReplaySource::run(int stopFd, const Emit& emit) {
    ReplayTimeline timeline(session_->script().frames, session_->script().frameIndicesOf(device_));
    const ReplaySession::Start clock = session_->start();
    const Clock::time_point origin = clock.origin;
    // A restart joins the running clock: frames already past are skipped, and fingers still
    // resting are repeated at once.
    if (clock.resumed)
        timeline.skipTo(secondsOf(Clock::now() - origin));
    for (;;) {
        const Clock::time_point now = Clock::now();
        const double elapsed = secondsOf(now - origin);
        const ReplayTimeline::Step step = timeline.step(elapsed, secondsOf(now.time_since_epoch()));
        if (step.frame) {
            emit(*step.frame);
            // Loops without waiting, so frames due at the same moment go out back to back.
            continue;
        }
        timespec timeout{};
        timespec* wait = nullptr;
        if (step.wakeAt) {
            // Times are bounded by ReplayScript::maxTime, so this fits.
            const double left = std::max(0.0, *step.wakeAt - elapsed);
            const double whole = std::floor(left);
            timeout.tv_sec = static_cast<time_t>(whole);
            // Example: 1.25 s left gives 1 s and 250000000 ns.
            timeout.tv_nsec = static_cast<long>((left - whole) * 1e9);
            wait = &timeout;
        }
        pollfd stop{stopFd, POLLIN, 0};
        const int ready = ::ppoll(&stop, 1, wait, nullptr);
        // A readable stop descriptor or a real error ends play; a timeout or EINTR steps again.
        if (ready > 0 || (ready < 0 && errno != EINTR))
            return;
    }
}

std::vector<Device*> replayDevices(const std::shared_ptr<ReplaySession>& session) {
    std::vector<Device*> devices;
    for (const ReplayDevice& recorded : session->script().devices) {
        DeviceProperties properties;
        properties.id = recorded.id;
        properties.builtIn = recorded.builtIn;
        if (recorded.width && recorded.height) {
            properties.width = recorded.width;
            properties.height = recorded.height;
        }
        properties.family = recorded.family;
        devices.push_back(
            new Device(properties, std::make_unique<ReplaySource>(session, recorded.id)));
    }
    return devices;
}

} // namespace lumaret::multitouch
