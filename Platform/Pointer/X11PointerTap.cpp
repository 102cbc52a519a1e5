#include "Platform/Pointer/X11PointerTap.h"

#include "Platform/Pointer/X11EventMapping.h"
#include "Platform/Pointer/X11Link.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>

namespace lumaret {

namespace {

// A grab refused because another program holds one (an open menu) is tried
// again this often while we want it.
constexpr int grabRetryMs = 10;
constexpr long longestWaitMs = 60'000;

constexpr long grabEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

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
    while (shouldRun()) {
        const TapInterest interest =
            enabled_.load() && handlers_.interest ? handlers_.interest() : TapInterest{};
        setGrabbed(interest.intercept);
        if (XPending(link_->display()) == 0)
            waitForActivity(waitTimeout(interest));
        drainWakes();
        deliverEvents();
    }
    setGrabbed(false);
}

void X11PointerTap::setGrabbed(bool wanted) {
    if (link_->isLost()) {
        grabbed_ = false;
        return;
    }
    Display* display = link_->display();
    if (wanted && !grabbed_) {
        grabbed_ = XGrabPointer(display, link_->root(), False, grabEvents, GrabModeAsync,
                                GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    } else if (!wanted && grabbed_) {
        XUngrabPointer(display, CurrentTime);
        // A round trip: once we go on, the desktop has its pointer back.
        XSync(display, False);
        grabbed_ = false;
    }
}

int X11PointerTap::waitTimeout(const TapInterest& interest) const {
    long timeout = -1;
    if (std::isfinite(interest.askAgainAfter)) {
        const double ms = std::ceil(std::fmax(interest.askAgainAfter, 0.0) * 1000.0);
        timeout = static_cast<long>(std::fmin(ms, static_cast<double>(longestWaitMs)));
    }
    if (interest.intercept && !grabbed_ && (timeout < 0 || timeout > grabRetryMs))
        timeout = grabRetryMs;
    return static_cast<int>(timeout);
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
        const auto type = typeOf(event);
        if (type && enabled_.load() && handlers_.callback)
            handlers_.callback(*type);
    }
}

} // namespace lumaret
