#pragma once

#include "Platform/Pointer/PointerTap.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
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
//
// A grab that is to hold the pointer still is confined to a one-pixel window of
// ours at that point: the server keeps the pointer there by itself, instead of
// the tap answering every move with a warp (which the server answers with a
// move of its own). Such a grab does not even hear the moves; a few times a
// second it looks whether the pointer is still in place, as the server drops
// a confinement when another client asks for a grab. While its loop runs, the tap also keeps the
// keyboard's modifier state current in X11ModifierFeed from XKB state events.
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

    struct Spot {
        int x = 0;
        int y = 0;
        bool operator==(const Spot&) const = default;
    };

    bool shouldRun() const;
    void wake();
    void drainWakes();
    void setGrabbed(const TapInterest& interest);
    bool placeConfineWindow(Spot spot);
    void hideConfineWindow();
    void startModifierFeed();
    void checkConfinement();
    int waitTimeout(const TapInterest& interest) const;
    void waitForActivity(int timeoutMs);
    void deliverEvents();

    const std::unique_ptr<X11Link> link_;
    const int wakeFd_;
    const PointerTapHandlers handlers_;
    std::atomic<bool> enabled_{false};
    std::atomic<bool> invalidated_{false};
    std::atomic<bool> stopped_{false};
    // The running thread's own.
    bool grabbed_ = false;
    std::optional<Spot> confinedAt_;     // the grab's confinement, when it has one
    bool confinementLost_ = false;       // the pointer was seen off it
    std::optional<Spot> unconfinableAt_; // where the server refused to confine
    std::chrono::steady_clock::time_point nextConfinementCheck_;
    unsigned long confineWindow_ = 0;
    bool confineMapped_ = false;
    int xkbEventBase_ = -1; // -1: the server has no XKB
    std::uint64_t feedListener_ = 0;
};

} // namespace lumaret
