#pragma once

#include "Platform/Multitouch/Device.h"
#include "Platform/Multitouch/ReplayScript.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

namespace lumaret::multitouch {

// One played recording, read once and shared by its devices and by every
// device list made from it: its clock starts when the first of its devices
// starts and runs on across restarts, so a restart goes on where the
// recording is instead of playing it again.
class ReplaySession {
public:
    explicit ReplaySession(ReplayScript script) : script_(std::move(script)) {}
    const ReplayScript& script() const { return script_; }

    struct Start {
        std::chrono::steady_clock::time_point origin;
        bool resumed = false; // the clock ran before this start
    };
    // The session's clock for a device that starts now.
    Start start();

private:
    const ReplayScript script_;
    std::mutex mutex_;
    std::optional<std::chrono::steady_clock::time_point> origin_;
};

// The frames of one recorded device, played at their times.
class ReplaySource final : public FrameSource {
public:
    ReplaySource(std::shared_ptr<ReplaySession> session, std::uint64_t device)
        : session_(std::move(session)), device_(device) {}
    void run(int stopFd, const Emit& emit) override;

private:
    std::shared_ptr<ReplaySession> session_;
    std::uint64_t device_;
};

// The devices of a recording, each playing its frames.
std::vector<Device*> replayDevices(const std::shared_ptr<ReplaySession>& session);

} // namespace lumaret::multitouch
