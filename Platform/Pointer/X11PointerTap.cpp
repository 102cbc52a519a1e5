#include "Platform/Pointer/X11PointerTap.h"

#include "Platform/Pointer/X11EventMapping.h"
#include "Platform/Pointer/X11Link.h"
#include "Platform/Pointer/X11ModifierFeed.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lumaret {

namespace {

// A grab refused because another program holds one (an open menu) is tried
// again this often while we want it.
constexpr int grabRetryMs = 10;
constexpr long longestWaitMs = 60'000;

constexpr long grabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// A confined grab hears no moves: the server holds the pointer, and a finger
// on the pad would otherwise wake us for every move it makes, for nothing.
constexpr long confinedGrabEvents = ButtonPressMask | ButtonReleaseMask;
// How often a confined grab makes sure that the pointer is still where it was
// put: the server forgets a confinement when another client asks for a grab.
constexpr auto confinementCheck = std::chrono::milliseconds(100);

// XWarpPointer and window positions take 16-bit coordinates on the wire.
int wireCoordinate(double value) {
    constexpr double lowest = std::numeric_limits<short>::min();
    constexpr double highest = std::numeric_limits<short>::max();
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::lround(std::fmin(std::fmax(value, lowest), highest)));
}

std::optional<PointerPoint> locationOf(const XEvent& event) {
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
        return PointerPoint{static_cast<double>(event.xbutton.x_root),
                            static_cast<double>(event.xbutton.y_root)};
    case MotionNotify:
        return PointerPoint{static_cast<double>(event.xmotion.x_root),
                            static_cast<double>(event.xmotion.y_root)};
    default:
        return std::nullopt;
    }
}

std::optional<PointerEventType> typeOf(const XEvent& event) {
    switch (event.type) {
    case ButtonPress:
        return pointerEventType(X11PointerEvent::buttonPress, event.xbutton.button,
                                event.xbutton.state);
    case ButtonRelease:
        return pointerEventType(X11PointerEvent::buttonRelease, event.xbutton.button,
                                event.xbutton.state);
    case MotionNotify:
        return pointerEventType(X11PointerEvent::motion, 0, event.xmotion.state);
    default:
        return std::nullopt;
    }
}

} // namespace

std::shared_ptr<X11PointerTap> X11PointerTap::open(const std::string& display,
                                                   PointerTapHandlers handlers) {
    auto link = X11Link::open(display);
    if (!link)
        return nullptr;
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
        return nullptr;
    return std::shared_ptr<X11PointerTap>(
        new X11PointerTap(std::move(link), wakeFd, std::move(handlers)));
}

X11PointerTap::X11PointerTap(std::unique_ptr<X11Link> link, int wakeFd, PointerTapHandlers handlers)
    : link_(std::move(link)), wakeFd_(wakeFd), handlers_(std::move(handlers)) {}

X11PointerTap::~X11PointerTap() {
    ::close(wakeFd_);
}

bool X11PointerTap::isValid() const {
    return !invalidated_.load() && !link_->isLost();
}

void X11PointerTap::setEnabled(bool enabled) {
    enabled_.store(enabled);
    wake();
}

void X11PointerTap::invalidate() {
    invalidated_.store(true);
    wake();
}

void X11PointerTap::stop() {
    stopped_.store(true);
    wake();
}

void X11PointerTap::interestChanged() {
    wake();
}

void X11PointerTap::wake() {
    const std::uint64_t one = 1;
    // A full counter already wakes the loop; nothing is lost by failing here.
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

void X11PointerTap::drainWakes() {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
}

bool X11PointerTap::shouldRun() const {
    return !stopped_.load() && isValid();
}

void X11PointerTap::run() {
    startModifierFeed();
    while (shouldRun()) {
        const TapInterest interest =
            enabled_.load() && handlers_.interest ? handlers_.interest() : TapInterest{};
        setGrabbed(interest);
        if (XPending(link_->display()) == 0)
            waitForActivity(waitTimeout(interest));
        drainWakes();
        deliverEvents();
        checkConfinement();
    }
    setGrabbed(TapInterest{});
    if (feedListener_ != 0)
        X11ModifierFeed::shared().end(feedListener_);
    feedListener_ = 0;
}

void X11PointerTap::startModifierFeed() {
    if (link_->isLost())
        return;
    Display* display = link_->display();
    int opcode = 0;
    int eventBase = 0;
    int errorBase = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &eventBase, &errorBase, &major, &minor))
        return;
    // Only changes of the effective modifiers: nothing wakes us for a group
    // change or a pointer button.
    if (!XkbSelectEventDetails(display, XkbUseCoreKbd, XkbStateNotify, XkbModifierStateMask,
                               XkbModifierStateMask))
        return;
    // One round trip when the loop starts; from then on the events keep it current.
    XkbStateRec state{};
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success || link_->isLost())
        return;
    xkbEventBase_ = eventBase;
    feedListener_ = X11ModifierFeed::shared().begin(link_->name(), state.mods);
}

void X11PointerTap::setGrabbed(const TapInterest& interest) {
    if (link_->isLost()) {
        grabbed_ = false;
        confinedAt_.reset();
        confineMapped_ = false;
        return;
    }
    Display* display = link_->display();
    if (!interest.intercept) {
        if (!grabbed_ && !confineMapped_)
            return;
        if (grabbed_)
            XUngrabPointer(display, CurrentTime);
        hideConfineWindow();
        // A round trip: once we go on, the desktop has its pointer back.
        XSync(display, False);
        grabbed_ = false;
        confinedAt_.reset();
        return;
    }
    std::optional<Spot> spot;
    if (interest.confineTo)
        spot = Spot{wireCoordinate(interest.confineTo->x), wireCoordinate(interest.confineTo->y)};
    if (grabbed_ && confinedAt_ == spot && !confinementLost_)
        return;
    // A point the server would not confine to is held by warps, not tried again.
    if (grabbed_ && !confinedAt_ && spot && spot == unconfinableAt_)
        return;
    confinementLost_ = false;
    // Grabbing again while we hold the grab only changes its confinement.
    const bool confine = spot && placeConfineWindow(*spot);
    int status = XGrabPointer(display, link_->root(), False,
                              confine ? confinedGrabEvents : grabEvents, GrabModeAsync,
                              GrabModeAsync, confine ? confineWindow_ : None, None, CurrentTime);
    if (status == GrabNotViewable && confine) {
        // The window cannot confine: hold the pointer by warps instead. (A grab
        // refused because another client holds one is simply tried again.)
        hideConfineWindow();
        status = XGrabPointer(display, link_->root(), False, grabEvents, GrabModeAsync,
                              GrabModeAsync, None, None, CurrentTime);
        unconfinableAt_ = spot;
        spot.reset();
    } else if (!confine) {
        hideConfineWindow();
        spot.reset();
    }
    if (status == GrabSuccess) {
        grabbed_ = true;
        confinedAt_ = spot;
        nextConfinementCheck_ = std::chrono::steady_clock::now() + confinementCheck;
    } else if (!grabbed_) {
        hideConfineWindow();
        confinedAt_.reset();
    }
}

bool X11PointerTap::placeConfineWindow(Spot spot) {
    Display* display = link_->display();
    if (confineWindow_ == 0) {
        // Invisible and unmanaged: no window manager frames or places it.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        confineWindow_ =
            XCreateWindow(display, link_->root(), spot.x, spot.y, 1, 1, 0, CopyFromParent,
                          InputOnly, CopyFromParent, CWOverrideRedirect, &attributes);
        if (confineWindow_ == 0)
            return false;
    } else {
        XMoveWindow(display, confineWindow_, spot.x, spot.y);
    }
    if (!confineMapped_) {
        XMapRaised(display, confineWindow_);
        confineMapped_ = true;
    }
    return true;
}

void X11PointerTap::hideConfineWindow() {
    if (!confineMapped_ || link_->isLost())
        return;
    XUnmapWindow(link_->display(), confineWindow_);
    confineMapped_ = false;
}

int X11PointerTap::waitTimeout(const TapInterest& interest) const {
    long timeout = -1;
    if (std::isfinite(interest.askAgainAfter)) {
        const double ms = std::ceil(std::fmax(interest.askAgainAfter, 0.0) * 1000.0);
        timeout = static_cast<long>(std::fmin(ms, static_cast<double>(longestWaitMs)));
    }
    if (interest.intercept && !grabbed_ && (timeout < 0 || timeout > grabRetryMs))
        timeout = grabRetryMs;
    if (grabbed_ && confinedAt_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                              nextConfinementCheck_ - std::chrono::steady_clock::now())
                              .count();
        const long check = std::max<long>(left, 0);
        if (timeout < 0 || timeout > check)
            timeout = check;
    }
    return static_cast<int>(timeout);
}

void X11PointerTap::checkConfinement() {
    if (!grabbed_ || !confinedAt_ || link_->isLost())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now < nextConfinementCheck_)
        return;
    nextConfinementCheck_ = now + confinementCheck;
    const auto query = link_->queryPointer();
    if (!query || !query->onThisScreen ||
        (query->x == confinedAt_->x && query->y == confinedAt_->y))
        return;
    // Let loose: confine again at the next turn of the loop, and tell the owner
    // where the pointer went, as a move it would have heard of.
    confinementLost_ = true;
    if (enabled_.load() && handlers_.callback)
        handlers_.callback(
            PointerEventType::mouseMoved,
            PointerPoint{static_cast<double>(query->x), static_cast<double>(query->y)});
}

void X11PointerTap::waitForActivity(int timeoutMs) {
    pollfd fds[2] = {{link_->fileDescriptor(), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    while (::poll(fds, 2, timeoutMs) < 0 && errno == EINTR) {
    }
}

void X11PointerTap::deliverEvents() {
    Display* display = link_->display();
    while (!link_->isLost() && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (xkbEventBase_ >= 0 && event.type == xkbEventBase_ + XkbEventCode) {
            const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
            if (xkb.any.xkb_type == XkbStateNotify)
                X11ModifierFeed::shared().update(feedListener_, xkb.state.mods);
            continue;
        }
        const auto type = typeOf(event);
        const auto where = locationOf(event);
        // Another client's attempt at a grab of its own, even a refused one,
        // makes the server forget our confinement: take it up again.
        if (confinedAt_ && where &&
            (static_cast<int>(where->x) != confinedAt_->x ||
             static_cast<int>(where->y) != confinedAt_->y))
            confinementLost_ = true;
        if (type && enabled_.load() && handlers_.callback)
            handlers_.callback(*type, where);
    }
}

} // namespace lumaret
