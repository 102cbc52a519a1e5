/*
 * Serves the Activated method on D-Bus from a worker thread and publishes what it learns through
 * ActivationReports. The Service constructor starts the thread. run() opens the bus, registers the
 * method table, takes the service name and begins the route, then reports the outcome once through
 * finishStart. serve() handles bus messages one at a time, waiting in poll on both the bus
 * descriptor and the worker's stop descriptor. Each accepted Activated call is checked for its
 * sender, signature and names, answered, and then reported. BusActiveApplication only forwards to
 * the Service's reports.
 */
#include "Platform/Desktop/BusActiveApplication.h"

#include "Kit/Log.h"
#include "Platform/Desktop/ActivationReports.h"
#include "Platform/Desktop/FrontWindowNames.h"
#include "Platform/Desktop/SdBus.h"
#include "Platform/Desktop/StoppableThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

namespace lumaret {

namespace {

// Calls this service makes (to the bus, to the desktop) wait at most this long.
constexpr unsigned long long callTimeoutMicroseconds = 2'000'000;

} // namespace

class BusActiveApplication::Service {
public:
    explicit Service(Options options)
        : route_(std::move(options.route)), entries_(std::move(options.entries)),
          address_(std::move(options.busAddress)) {
        // start returns an empty string on success and a reason otherwise; without a route no
        // thread is started.
        const std::string failed = route_ ? worker_.start([this] { run(); }) : "no route";
        if (!failed.empty())
            finishStart(failed);
    }

    ~Service() { worker_.stop(); }

    ActivationReports& reports() { return reports_; }

private:
    void finishStart(const std::string& reason) {
        // An empty reason means the route reports; this also wakes anyone in waitUntilStarted.
        reports_.finishStart(reason.empty());
        if (!reason.empty())
            Log::app().notice("the application in front is unknown on this desktop: "
                              "%{public}s is not available (%{public}s); per-application "
                              "edges use the global layout",
                              route_ ? route_->name() : std::string("the desktop's route"), reason);
    }

    void run() {
        sdbus::Bus bus = sdbus::open(address_, false, callTimeoutMicroseconds);
        const std::string reason = bus ? setUp(bus.get()) : "there is no session bus";
        if (!reason.empty()) {
            // The name is free again before anyone hears that this failed.
            if (bus)
                sd_bus_release_name(bus.get(), serviceName);
            bus.reset();
            finishStart(reason);
            return;
        }
        // Signalled before serving, so waitUntilStarted gives true only once the name is owned and
        // the route has begun.
        finishStart({});
        serve(bus.get());
        // The route ends after serving stops but while the bus is still open, and the name is
        // released after that.
        route_->end(bus.get());
        sd_bus_release_name(bus.get(), serviceName);
    }

    // Puts the service on the bus and starts the route; why not, if it failed.
    std::string setUp(sd_bus* bus) {
        // The table is registered with this as its userdata, which is how the static activated
        // gets back to its Service.
        if (sd_bus_add_object_vtable(bus, nullptr, objectPath, interfaceName, table, this) < 0)
            return "the service could not be set up";
        if (sd_bus_request_name(bus, serviceName, 0) < 0)
            return std::string("another program owns ") + serviceName;
        // Set before begin, and on this thread, so it is ready before any call is served.
        desktopService_ = route_->desktopService();
        return route_->begin(bus);
    }

    void serve(sd_bus* bus) {
        for (;;) {
            // One call at a time, looking for a stop in between: a desktop
            // may have queued thousands, and quitting must not wait for them.
            int rc = 0;
            // Each sd_bus_process call handles at most one message, and a result above zero means
            // more may be waiting, so a stop is noticed between messages.
            while (!worker_.stopRequested() && (rc = sd_bus_process(bus, nullptr)) > 0) {
            }
            if (rc < 0 || worker_.stopRequested())
                return;
            const int events = sd_bus_get_events(bus);
            std::uint64_t timeout = UINT64_MAX;
            if (events < 0 || sd_bus_get_timeout(bus, &timeout) < 0)
                return;
            int wait = -1;
            if (timeout != UINT64_MAX) {
                timespec now{};
                ::clock_gettime(CLOCK_MONOTONIC, &now);
                const std::uint64_t nowMicroseconds =
                    std::uint64_t(now.tv_sec) * 1'000'000 + std::uint64_t(now.tv_nsec) / 1000;
                // The timeout is an absolute CLOCK_MONOTONIC time in microseconds. For example,
                // 1500 µs ahead gives (1500 + 999) / 1000 = 2 ms, rounded up so poll does not wake
                // early; the wait is capped at 60 000 ms, and a time already past gives 0.
                wait = timeout <= nowMicroseconds
                           ? 0
                           : int(std::min<std::uint64_t>((timeout - nowMicroseconds + 999) / 1000,
                                                         60'000));
            }
            pollfd fds[2] = {{sd_bus_get_fd(bus), short(events), 0},
                             {worker_.stopDescriptor(), POLLIN, 0}};
            // An interrupted poll simply loops again.
            if (::poll(fds, 2, wait) < 0 && errno != EINTR)
                return;
            if ((fds[1].revents & POLLIN) != 0)
                return;
        }
    }

    static int activated(sd_bus_message* message, void* self, sd_bus_error* error) {
        return static_cast<Service*>(self)->activated(message, error);
    }

    int activated(sd_bus_message* message, sd_bus_error* error) {
        // Only the desktop itself knows what is in front; anyone else could
        // make Lumaret act on a rule of their choice.
        const char* sender = sd_bus_message_get_sender(message);
        // Compares the caller's unique name with the current owner of the desktop's service name;
        // if that name has no owner, the call is refused.
        const auto desktop = sdbus::owner(sd_bus_message_get_bus(message), desktopService_.c_str());
        if (sender == nullptr || !desktop || *desktop != sender)
            return sd_bus_error_set(error, SD_BUS_ERROR_ACCESS_DENIED,
                                    "Only the desktop reports the window in front");
        if (sd_bus_message_has_signature(message, "ss") <= 0)
            return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, "Expected two strings");
        const char* applicationID = nullptr;
        const char* windowClass = nullptr;
        if (const int rc = sd_bus_message_read(message, "ss", &applicationID, &windowClass); rc < 0)
            return rc;
        const FrontWindowNames names{applicationID, windowClass};
        if (!names.isAcceptable())
            return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS,
                                    "Names too long or with control characters");
        // The reply goes out before the report, and its result is what the handler returns.
        const int rc = sd_bus_reply_method_return(message, "");
        // Lumaret's own windows are not reported.
        if (!names.isOwnWindow())
            reports_.report(names.entryID(entries_));
        return rc;
    }

    // Declared unprivileged so any peer can reach it; who may call is checked inside activated.
    static constexpr sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Activated", "ss", "", &Service::activated, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_VTABLE_END};

    std::unique_ptr<FrontApplicationBusRoute> route_;
    const DesktopEntries entries_;
    const std::optional<std::string> address_;
    // Set on the thread before it serves; read only there.
    std::string desktopService_;
    StoppableThread worker_;
    ActivationReports reports_;
};

// The Service is held through a shared_ptr; its destructor stops the worker thread.
BusActiveApplication::BusActiveApplication(Options options)
    : service_(std::make_shared<Service>(std::move(options))) {}

BusActiveApplication::~BusActiveApplication() = default;

std::optional<std::string> BusActiveApplication::frontmostID() {
    return service_->reports().front();
}

std::unique_ptr<ActiveApplication::Watch> BusActiveApplication::watch(Handler onActivate) {
    return service_->reports().watch(std::move(onActivate));
}

bool BusActiveApplication::waitUntilStarted(double seconds) {
    return service_->reports().waitUntilStarted(seconds);
}

} // namespace lumaret
