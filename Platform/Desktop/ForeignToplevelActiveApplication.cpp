/*
 * Tracks the front application through the wlr foreign-toplevel protocol. A Client thread binds
 * the manager and collects each window's application id and activated state from protocol events.
 * After each dispatched batch, it picks the most recently activated window and maps its id to a
 * desktop entry. Results go to ActivationReports, which the public methods read from other
 * threads, and to a mutex-guarded running list. Success or failure of startup is reported through
 * finishStart.
 */
#include "Platform/Desktop/ForeignToplevelActiveApplication.h"

#include "Kit/Log.h"
#include "Platform/Desktop/ActivationReports.h"
#include "Platform/Desktop/FrontWindowNames.h"
#include "Platform/Desktop/StoppableThread.h"
#include "Platform/Wayland/WaylandConnection.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <list>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace lumaret {

namespace {

// The manager is bound at no higher version than this.
constexpr std::uint32_t highestVersion = 3;

struct Toplevel {
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    // As the compositor last sent them; they count once it says done.
    std::string pendingApplicationID;
    bool pendingActivated = false;
    std::string applicationID;
    bool activated = false;
    // Order of activation, to pick the latest when several claim to be.
    std::uint64_t activatedAt = 0;
};

} // namespace

class ForeignToplevelActiveApplication::Client {
public:
    Client(DesktopEntries entries, std::optional<std::string> display)
        : entries_(std::move(entries)), display_(std::move(display)) {
        // The members are all constructed before this body runs, so the thread may use them at
        // once. A thread that fails to start is reported through finishStart like any other
        // failure.
        if (const std::string failed = worker_.start([this] { run(); }); !failed.empty())
            finishStart(failed);
    }

    ~Client() { worker_.stop(); }

    ActivationReports& reports() { return reports_; }
    std::vector<std::string> running() {
        std::lock_guard lock(mutex_);
        return running_;
    }

private:
    // The start counts as successful only when the reason is empty.
    void finishStart(const std::string& reason) {
        reports_.finishStart(reason.empty());
        if (!reason.empty())
            Log::app().notice("the application in front is unknown on this desktop: the "
                              "compositor's window list is not available (%{public}s); "
                              "per-application edges use the global layout",
                              reason);
    }

    void run() {
        WaylandConnection wayland(display_ ? display_->c_str() : nullptr);
        if (!wayland.isOpen()) {
            finishStart("no Wayland display");
            return;
        }
        manager_ = wayland.bind<zwlr_foreign_toplevel_manager_v1>(
            zwlr_foreign_toplevel_manager_v1_interface, highestVersion);
        if (manager_ == nullptr) {
            finishStart("the compositor offers no wlr foreign-toplevel manager");
            return;
        }
        zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &managerListener, this);
        // The manager lists the windows there are at once.
        if (!wayland.roundtrip()) {
            finishStart("the compositor went away");
        } else {
            // The roundtrip has delivered the existing windows, so the first report is made before
            // the start is finished.
            settle();
            finishStart({});
            serve(wayland);
        }
        // This cleanup runs on every path after binding. manager_ is null here when finished()
        // already destroyed the manager.
        for (Toplevel& toplevel : toplevels_)
            zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
        toplevels_.clear();
        if (manager_ != nullptr)
            zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    }

    void serve(WaylandConnection& wayland) {
        // The loop runs while outgoing requests flush. poll waits without a timeout on the socket
        // and the stop descriptor. A stop request, an error, a hangup or a failed dispatch ends
        // the loop; an interrupted poll does not.
        while (wayland.flush()) {
            pollfd fds[2] = {{wayland.fileDescriptor(), POLLIN, 0},
                             {worker_.stopDescriptor(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if ((fds[1].revents & POLLIN) != 0)
                return;
            if ((fds[0].revents & (POLLERR | POLLHUP)) != 0 || !wayland.readAndDispatch() ||
                worker_.stopRequested())
                return;
            settle();
        }
    }

    // After each batch of events: the activated window's application, once
    // the compositor has said all it had to. A focus change arrives as one
    // window losing and another gaining activation, so nothing is reported
    // in between.
    void settle() {
        if (!changed_)
            return;
        changed_ = false;
        // Several windows can claim activation at once. The one with the highest activatedAt wins,
        // which is the latest to become activated.
        const Toplevel* active = nullptr;
        for (const Toplevel& toplevel : toplevels_)
            if (toplevel.activated &&
                (active == nullptr || toplevel.activatedAt > active->activatedAt))
                active = &toplevel;
        std::vector<std::string> running;
        // The running list is rebuilt on every change. Own windows, unacceptable names and ids
        // without an entry are left out, and an entry id appears once even when several windows
        // share it.
        for (const Toplevel& toplevel : toplevels_) {
            const FrontWindowNames names{toplevel.applicationID, {}};
            if (!names.isAcceptable() || names.isOwnWindow())
                continue;
            if (auto entry = entryID(names);
                entry && std::find(running.begin(), running.end(), *entry) == running.end())
                running.push_back(std::move(*entry));
        }
        {
            std::lock_guard lock(mutex_);
            running_ = std::move(running);
        }
        std::optional<std::string> id;
        if (active != nullptr) {
            const FrontWindowNames names{active->applicationID, {}};
            // Lumaret's own windows leave the application before them in front.
            if (names.isOwnWindow())
                return;
            // A name no application has counts as none.
            if (names.isAcceptable())
                id = entryID(names);
        }
        // An empty id is reported when no window is activated or when its name maps to no entry.
        reports_.report(id);
    }

    // Looking an application up reads the desktop entries; titles change
    // often, the applications of the windows seldom.
    std::optional<std::string> entryID(const FrontWindowNames& names) {
        // Misses are cached too, and the cache is never cleared. So entries installed later are
        // not seen for names already looked up.
        const auto known = entryIDs_.find(names.applicationID);
        if (known != entryIDs_.end())
            return known->second;
        auto id = names.entryID(entries_);
        entryIDs_.emplace(names.applicationID, id);
        return id;
    }

    Toplevel* find(zwlr_foreign_toplevel_handle_v1* handle) {
        for (Toplevel& toplevel : toplevels_)
            if (toplevel.handle == handle)
                return &toplevel;
        return nullptr;
    }

    // A new window starts with empty values; its id and state count only after its first done
    // event.
    static void toplevel(void* self, zwlr_foreign_toplevel_manager_v1*,
                         zwlr_foreign_toplevel_handle_v1* handle) {
        auto* client = static_cast<Client*>(self);
        Toplevel added;
        added.handle = handle;
        client->toplevels_.push_back(std::move(added));
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &toplevelListener, self);
    }
    // Destroys the manager and clears manager_, so that run() does not destroy it a second time.
    static void finished(void* self, zwlr_foreign_toplevel_manager_v1* manager) {
        auto* client = static_cast<Client*>(self);
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        client->manager_ = nullptr;
    }

    static void title(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
    // The id is stored as pending; a null id becomes empty.
    static void applicationID(void* self, zwlr_foreign_toplevel_handle_v1* handle, const char* id) {
        if (Toplevel* toplevel = static_cast<Client*>(self)->find(handle))
            toplevel->pendingApplicationID = id != nullptr ? id : "";
    }
    static void outputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void outputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    // Each state event replaces the whole set, so pendingActivated is true only when this event
    // lists ACTIVATED.
    static void state(void* self, zwlr_foreign_toplevel_handle_v1* handle, wl_array* states) {
        Toplevel* toplevel = static_cast<Client*>(self)->find(handle);
        if (toplevel == nullptr)
            return;
        toplevel->pendingActivated = false;
        const auto* values = static_cast<const std::uint32_t*>(states->data);
        for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
            if (values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED)
                toplevel->pendingActivated = true;
    }
    // Applies the pending values. activatedAt advances only when a window goes from not activated
    // to activated. Example: A becomes activated at 1, then B at 2 before A's loss is done. Both
    // claim activation, and settle picks B.
    static void done(void* self, zwlr_foreign_toplevel_handle_v1* handle) {
        auto* client = static_cast<Client*>(self);
        Toplevel* toplevel = client->find(handle);
        if (toplevel == nullptr)
            return;
        if (toplevel->pendingActivated && !toplevel->activated)
            toplevel->activatedAt = ++client->activations_;
        if (toplevel->pendingActivated != toplevel->activated ||
            toplevel->pendingApplicationID != toplevel->applicationID)
            client->changed_ = true;
        toplevel->applicationID = toplevel->pendingApplicationID;
        toplevel->activated = toplevel->pendingActivated;
    }
    // The window is removed before its handle is destroyed, so find() never returns a destroyed
    // handle.
    static void closed(void* self, zwlr_foreign_toplevel_handle_v1* handle) {
        auto* client = static_cast<Client*>(self);
        std::erase_if(client->toplevels_,
                      [handle](const Toplevel& t) { return t.handle == handle; });
        client->changed_ = true;
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    }
    static void parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

    // The no-op handlers fill the slots of events this code ignores, because each slot must point
    // to a function.
    static constexpr zwlr_foreign_toplevel_manager_v1_listener managerListener{&Client::toplevel,
                                                                               &Client::finished};
    static constexpr zwlr_foreign_toplevel_handle_v1_listener toplevelListener{
        &Client::title, &Client::applicationID, &Client::outputEnter, &Client::outputLeave,
        &Client::state, &Client::done,          &Client::closed,      &Client::parent};

    const DesktopEntries entries_;
    const std::optional<std::string> display_;
    StoppableThread worker_;

    // The thread's own.
    zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
    // A list keeps the pointers that find() returns stable while windows are added.
    std::list<Toplevel> toplevels_;
    std::uint64_t activations_ = 0;
    // A window came, went, or changed its application or activation.
    bool changed_ = true;
    // Maps an application id to an entry id, or to nothing when no entry matched.
    std::map<std::string, std::optional<std::string>> entryIDs_;

    ActivationReports reports_;
    // Guards running_, which settle() writes on the worker thread and running() reads from others.
    std::mutex mutex_;
    std::vector<std::string> running_;
};

ForeignToplevelActiveApplication::ForeignToplevelActiveApplication(
    DesktopEntries entries, std::optional<std::string> display)
    : client_(std::make_unique<Client>(std::move(entries), std::move(display))) {}

ForeignToplevelActiveApplication::~ForeignToplevelActiveApplication() = default;

// Answered from ActivationReports; nothing is read from Wayland on the calling thread.
std::optional<std::string> ForeignToplevelActiveApplication::frontmostID() {
    return client_->reports().front();
}

std::unique_ptr<ActiveApplication::Watch>
ForeignToplevelActiveApplication::watch(Handler onActivate) {
    return client_->reports().watch(std::move(onActivate));
}

std::vector<std::string> ForeignToplevelActiveApplication::runningIDs() {
    return client_->running();
}

bool ForeignToplevelActiveApplication::waitUntilStarted(double seconds) {
    return client_->reports().waitUntilStarted(seconds);
}

} // namespace lumaret
