#pragma once

#include "Platform/Pointer/PointerTap.h"

#include <atomic>
#include <memory>
#include <string>

namespace lumaret {

class X11Link;

// An event tap on X11: while its owner is interested, an active pointer grab on
// the root window of a connection of its own, so the pointer's presses, moves
// and releases come to us instead of the windows under the pointer. Every event
// of the grab is taken from the desktop: one the owner would let pass is lost
// too, which is why the grab lasts only as long as the owner's interest. The
// grab is released on every way out: interest gone, disabled, invalidated,
// stopped, and the server drops it with the connection.
class X11PointerTap final : public PointerTap {
public:
    // Connects to `display`; nullptr when no server answers.
    static std::shared_ptr<X11PointerTap> open(const std::string& display,
                                               PointerTapHandlers handlers);
    ~X11PointerTap() override;
    X11PointerTap(const X11PointerTap&) = delete;
    X11PointerTap& operator=(const X11PointerTap&) = delete;

    bool isValid() const override;
    void setEnabled(bool enabled) override;
    void invalidate() override;
    void run() override;
    void stop() override;
    void interestChanged() override;

private:
    X11PointerTap(std::unique_ptr<X11Link> link, int wakeFd, PointerTapHandlers handlers);

    bool shouldRun() const;
    void wake();
    void drainWakes();
    void setGrabbed(bool wanted);
    int waitTimeout(const TapInterest& interest) const;
    void waitForActivity(int timeoutMs);
    void deliverEvents();

    const std::unique_ptr<X11Link> link_;
    const int wakeFd_;
    const PointerTapHandlers handlers_;
    std::atomic<bool> enabled_{false};
    std::atomic<bool> invalidated_{false};
    std::atomic<bool> stopped_{false};
    bool grabbed_ = false; // the running thread's own
};

} // namespace lumaret
