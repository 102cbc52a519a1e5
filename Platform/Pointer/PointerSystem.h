#pragma once

#include "Platform/Pointer/PointerEvents.h"
#include "Platform/Pointer/PointerTap.h"

#include <memory>
#include <optional>

namespace lumaret {

// The display server's pointer: an event tap, the cursor's position, warping
// and hiding. The process picks one at first use: the X11 pointer in an X11
// session, else one that can do none of it (Wayland keeps the pointer to the
// compositor). Tests install a FakePointerSystem. Safe from any thread.
class PointerSystem {
public:
    virtual ~PointerSystem() = default;

    // A new, disabled tap; nullptr when this session allows none.
    virtual std::shared_ptr<PointerTap> createTap(PointerTapHandlers handlers) = 0;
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

    // Whether a session with these environment values ($DISPLAY,
    // $WAYLAND_DISPLAY, $XDG_SESSION_TYPE; null when unset) lets us tap the
    // pointer through X11.
    static bool isX11Session(const char* display, const char* waylandDisplay,
                             const char* sessionType);
};

// The pointer of a session that gives us none.
class NoPointerSystem final : public PointerSystem {
public:
    std::shared_ptr<PointerTap> createTap(PointerTapHandlers) override { return nullptr; }
    bool warp(PointerPoint) override { return false; }
    std::optional<PointerPoint> location() override { return std::nullopt; }
    void allowBackgroundCursor() override {}
    bool hideCursor() override { return false; }
    void showCursor() override {}
};

} // namespace lumaret
