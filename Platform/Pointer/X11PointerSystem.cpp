/*
 * Serves an X11 session's pointer through one Xlib connection guarded by a mutex: warps, location
 * queries and XFixes cursor hiding run on it, and each tap opens a connection of its own by the
 * link's display name. Calls check whether the link is lost before using it, and where the call
 * itself can lose it, again afterwards so the loss shows in the result. Hiding and showing the
 * cursor depend on allowBackgroundCursor having agreed XFixes first; until then hideCursor returns
 * false and showCursor does nothing.
 */
#include "Platform/Pointer/X11PointerSystem.h"

#include "Platform/Pointer/X11Link.h"
#include "Platform/Pointer/X11PointerTap.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cmath>
#include <limits>

namespace lumaret {

namespace {

// XWarpPointer takes 16-bit screen coordinates on the wire.
int wireCoordinate(double value) {
    constexpr double lowest = std::numeric_limits<short>::min();
    constexpr double highest = std::numeric_limits<short>::max();
    if (!std::isfinite(value))
        return 0;
    // Clamps before rounding so the cast cannot overflow: 40000.4 gives 32767, -1e9 gives -32768,
    // 12.5 rounds to 13.
    return static_cast<int>(std::lround(std::fmin(std::fmax(value, lowest), highest)));
}

} // namespace

std::shared_ptr<X11PointerSystem> X11PointerSystem::open(const std::string& display) {
    auto link = X11Link::open(display);
    if (!link)
        return nullptr;
    return std::shared_ptr<X11PointerSystem>(new X11PointerSystem(std::move(link)));
}

X11PointerSystem::X11PointerSystem(std::unique_ptr<X11Link> link) : link_(std::move(link)) {}

X11PointerSystem::~X11PointerSystem() = default;

std::shared_ptr<PointerTap> X11PointerSystem::createTap(PointerTapHandlers handlers) {
    std::string name;
    {
        std::lock_guard lock(mutex_);
        if (link_->isLost())
            return nullptr;
        // Copies the name under the lock and opens the tap outside it, so connecting does not hold
        // up other calls.
        name = link_->name();
    }
    return X11PointerTap::open(name, std::move(handlers));
}

TapUnavailable X11PointerSystem::whyNoTap() const {
    std::lock_guard lock(mutex_);
    if (link_->isLost())
        return {"the connection to the X server was lost", true};
    // With the link alive, a missing tap is put down to the server refusing the tap's own
    // connection.
    return {"the X server refused the tap's connection", true};
}

bool X11PointerSystem::warp(PointerPoint point) {
    std::lock_guard lock(mutex_);
    if (link_->isLost())
        return false;
    Display* display = link_->display();
    XWarpPointer(display, None, link_->root(), 0, 0, 0, 0, wireCoordinate(point.x),
                 wireCoordinate(point.y));
    // Done when we return, as callers expect: the next event anyone reads
    // already comes from the new position.
    XSync(display, False);
    // XSync can lose the connection; checking again turns that into false.
    return !link_->isLost();
}

std::optional<PointerPoint> X11PointerSystem::location() {
    std::lock_guard lock(mutex_);
    const auto query = link_->queryPointer();
    // A pointer on another screen of the server gives no location.
    if (!query || !query->onThisScreen)
        return std::nullopt;
    return PointerPoint{static_cast<double>(query->x), static_cast<double>(query->y)};
}

void X11PointerSystem::allowBackgroundCursor() {
    std::lock_guard lock(mutex_);
    if (fixesReady_ || link_->isLost())
        return;
    Display* display = link_->display();
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        return;
    // Asks for 4.0; the server replies with its own version, which must be at least 4.
    int major = 4;
    int minor = 0;
    if (!XFixesQueryVersion(display, &major, &minor))
        return;
    // A link lost during the queries leaves this false, and a later call asks again.
    fixesReady_ = major >= 4 && !link_->isLost();
}

bool X11PointerSystem::hideCursor() {
    std::lock_guard lock(mutex_);
    if (!fixesReady_ || link_->isLost())
        return false;
    XFixesHideCursor(link_->display(), link_->root());
    // Flushes without waiting for a reply; only a loss noticed meanwhile makes the result false.
    XFlush(link_->display());
    return !link_->isLost();
}

void X11PointerSystem::showCursor() {
    std::lock_guard lock(mutex_);
    if (!fixesReady_ || link_->isLost())
        return;
    XFixesShowCursor(link_->display(), link_->root());
    XFlush(link_->display());
}

} // namespace lumaret
