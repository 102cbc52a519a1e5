#pragma once

#include "Platform/Pointer/PointerSystem.h"

#include <memory>
#include <mutex>
#include <string>

namespace lumaret {

class X11Link;

// The pointer of an X11 session: warps with XWarpPointer, hides the cursor with
// XFixes, and taps the pointer with an active grab on a connection of the tap's
// own (never an exclusive grab of an input device). Its own connection serves
// the calls from any thread, one at a time.
class X11PointerSystem final : public PointerSystem {
public:
    // Connects to `display` ($DISPLAY when empty); nullptr when no server answers.
    static std::shared_ptr<X11PointerSystem> open(const std::string& display = {});
    ~X11PointerSystem() override;

    std::shared_ptr<PointerTap> createTap(PointerTapHandlers handlers) override;
    TapUnavailable whyNoTap() const override;
    bool warp(PointerPoint point) override;
    std::optional<PointerPoint> location() override;
    void allowBackgroundCursor() override;
    bool hideCursor() override;
    void showCursor() override;

private:
    explicit X11PointerSystem(std::unique_ptr<X11Link> link);

    mutable std::mutex mutex_;
    std::unique_ptr<X11Link> link_;
    // Cursor hiding needs XFixes 4, agreed once on this connection.
    bool fixesReady_ = false;
};

} // namespace lumaret
