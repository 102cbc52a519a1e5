#pragma once

#include "Platform/Pointer/PointerEvents.h"
#include "Platform/Pointer/PointerTap.h"

#include <memory>
#include <optional>
#include <string>

namespace lumaret {

// Why a pointer system gave no tap: a rule of the session (Wayland gives no
// program the pointer over other applications' windows) or a fault.
struct TapUnavailable {
    std::string reason;
    bool fault = true;
};

// The display server's pointer: an event tap, the cursor's position, warping
// and hiding. The process picks one at first use: the X11 pointer in an X11
// session, else one that can do none of it (Wayland keeps the pointer to the
// compositor). Tests install a FakePointerSystem. Safe from any thread.
class PointerSystem {
public:
    virtual ~PointerSystem() = default;

    // A new, disabled tap; nullptr when this session allows none.
    virtual std::shared_ptr<PointerTap> createTap(PointerTapHandlers handlers) = 0;
    // Why createTap() gave nothing, for the log.
    virtual TapUnavailable whyNoTap() const = 0;
    // Moves the cursor without producing a click or a drag; false when it could not.
    virtual bool warp(PointerPoint point) = 0;
    // Where the pointer is now; nothing when it cannot be read.
    virtual std::optional<PointerPoint> location() = 0;
    // Whatever the server needs before a background program may hide the cursor.
    virtual void allowBackgroundCursor() = 0;
    // Hides the cursor everywhere; false when it stays visible.
    virtual bool hideCursor() = 0;
    // Shows it again after a successful hide.
    virtual void showCursor() = 0;

    // The installed pointer; on first use the session's.
    static PointerSystem& shared();
    static std::shared_ptr<PointerSystem> sharedPointer();
    // Replaces it; nullptr makes the next shared() pick the session's again.
    static void install(std::shared_ptr<PointerSystem> system);
};

// The pointer of a session that gives us none.
class NoPointerSystem final : public PointerSystem {
public:
    explicit NoPointerSystem(TapUnavailable why = {"no pointer in this session", false})
        : why_(std::move(why)) {}

    std::shared_ptr<PointerTap> createTap(PointerTapHandlers) override { return nullptr; }
    TapUnavailable whyNoTap() const override { return why_; }
    bool warp(PointerPoint) override { return false; }
    std::optional<PointerPoint> location() override { return std::nullopt; }
    void allowBackgroundCursor() override {}
    bool hideCursor() override { return false; }
    void showCursor() override {}

private:
    const TapUnavailable why_;
};

} // namespace lumaret
