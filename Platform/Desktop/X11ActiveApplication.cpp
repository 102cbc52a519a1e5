/*
 * Reads the front application from the root window's _NET_ACTIVE_WINDOW through X11Desktop and
 * maps its application id to a desktop entry. frontmostID and runningIDs open a short-lived
 * connection for each call. watch makes an X11Watch whose thread opens its own connection, selects
 * property changes on the root and, for each change of the active-window atom, reads the front
 * application again and posts it to the main queue. A flag shared with every queued post lets the
 * watch's destructor silence handlers already queued.
 */
#include "Platform/Desktop/X11ActiveApplication.h"

#include "Platform/Desktop/X11Desktop.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>

namespace lumaret {

namespace {

// The entry id of the application that owns `window`.
std::optional<std::string> identifierOf(X11Connection& x11, const DesktopEntries& entries,
                                        std::uint32_t window) {
    // Nothing when the window has no application id.
    const auto applicationID = X11Desktop::applicationID(x11, window);
    if (!applicationID)
        return std::nullopt;
    return entries.identifierForApplication(*applicationID);
}

std::optional<std::string> frontmostOf(X11Connection& x11, const DesktopEntries& entries) {
    const auto window = X11Desktop::activeWindow(x11);
    if (!window)
        return std::nullopt;
    return identifierOf(x11, entries, *window);
}

// Owns the worker thread, an eventfd the destructor writes to wake the thread's poll, and alive_,
// the flag every queued post holds a share of.
class X11Watch final : public ActiveApplication::Watch {
public:
    X11Watch(DesktopEntries entries, std::optional<std::string> display,
             ActiveApplication::Handler onActivate)
        : alive_(std::make_shared<std::atomic<bool>>(true)) {
        // Without an eventfd no thread starts; the watch exists but never reports.
        stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (stopFd_ < 0)
            return;
        try {
            // The thread holds its own copies of the entries, display and handler, and reaches
            // alive_ and stopFd_ through this.
            thread_ = std::thread([this, entries = std::move(entries), display = std::move(display),
                                   onActivate = std::move(onActivate)]() mutable {
                run(entries, display, std::move(onActivate));
            });
        } catch (const std::system_error&) {
            // Without a thread there is no watch; the front application stays as read.
        }
    }

    ~X11Watch() override {
        // Cleared first, so posts already queued drop their call and the run loop stops taking
        // events.
        alive_->store(false);
        if (stopFd_ >= 0) {
            const std::uint64_t one = 1;
            // Makes stopFd_ readable, which wakes the thread's poll.
            [[maybe_unused]] const ssize_t n = ::write(stopFd_, &one, sizeof one);
        }
        // Joined before stopFd_ is closed, so the thread never polls a closed descriptor.
        if (thread_.joinable())
            thread_.join();
        if (stopFd_ >= 0)
            ::close(stopFd_);
    }

private:
    void run(const DesktopEntries& entries, const std::optional<std::string>& display,
             ActiveApplication::Handler onActivate) {
        // Opened on the worker thread and used only there.
        X11Connection x11(display ? display->c_str() : nullptr);
        if (!x11.isOpen())
            return;
        const std::uint32_t activeAtom = x11.atom("_NET_ACTIVE_WINDOW");
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Every property change on the root now arrives; the loop below keeps only
        // _NET_ACTIVE_WINDOW.
        xcb_change_window_attributes(x11.raw(), x11.root(), XCB_CW_EVENT_MASK, &mask);
        x11.flush();
        for (;;) {
            // A stop is looked for between events, not only once all are read.
            while (xcb_generic_event_t* event =
                       alive_->load() ? xcb_poll_for_event(x11.raw()) : nullptr) {
                // Masking off the top bit, which marks events sent by another client, lets those
                // count too.
                const bool activation =
                    (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
                    reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == activeAtom;
                // The event is freed before the slower read of the front window.
                std::free(event);
                // Each activation reads the front application again rather than using the event;
                // two quick changes post twice, possibly the same id.
                if (activation)
                    post(onActivate, frontmostOf(x11, entries));
            }
            // Ends on a stop request or a broken connection, such as a server that went away.
            if (!alive_->load() || xcb_connection_has_error(x11.raw()) != 0)
                return;
            pollfd fds[2] = {{x11.fileDescriptor(), POLLIN, 0}, {stopFd_, POLLIN, 0}};
            // An interrupted poll goes round the loop again.
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            // Only the destructor writes stopFd_, so a readable stopFd_ means the watch is going
            // away.
            if ((fds[1].revents & POLLIN) != 0)
                return;
        }
    }

    void post(const ActiveApplication::Handler& onActivate, std::optional<std::string> id) {
        // The task holds its own share of the flag, so it stays valid after the watch is gone, and
        // calls the handler only while the watch lives.
        DispatchQueue::mainShared()->async([alive = alive_, onActivate, id = std::move(id)] {
            if (alive->load())
                onActivate(id);
        });
    }

    std::shared_ptr<std::atomic<bool>> alive_;
    int stopFd_ = -1;
    std::thread thread_;
};

} // namespace

X11ActiveApplication::X11ActiveApplication(DesktopEntries entries,
                                           std::optional<std::string> display)
    : entries_(std::move(entries)), display_(std::move(display)) {}

// A new connection for each call; nothing when the X server cannot be reached.
std::optional<std::string> X11ActiveApplication::frontmostID() {
    X11Connection x11(displayName());
    if (!x11.isOpen())
        return std::nullopt;
    return frontmostOf(x11, entries_);
}

std::unique_ptr<ActiveApplication::Watch> X11ActiveApplication::watch(Handler onActivate) {
    return std::make_unique<X11Watch>(entries_, display_, std::move(onActivate));
}

std::vector<std::string> X11ActiveApplication::runningIDs() {
    X11Connection x11(displayName());
    if (!x11.isOpen())
        return {};
    std::vector<std::string> ids;
    for (const std::uint32_t window : x11.words(x11.root(), x11.atom("_NET_CLIENT_LIST"))) {
        // Windows that map to no entry are skipped, and repeats are dropped by a linear search
        // that keeps the first order; three terminal windows and a browser give two ids.
        auto id = identifierOf(x11, entries_, window);
        if (id && std::find(ids.begin(), ids.end(), *id) == ids.end())
            ids.push_back(std::move(*id));
    }
    return ids;
}

} // namespace lumaret
