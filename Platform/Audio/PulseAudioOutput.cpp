#include "Platform/Audio/PulseAudioOutput.h"

#include "Platform/Audio/PulseLibrary.h"
#include "Platform/Audio/ServerSocketWatch.h"

#include <pulse/pulseaudio.h>

#include <condition_variable>
#include <mutex>
#include <utility>

namespace lumaret {

// Every pa_* call below goes through the opened library's table, and runs
// either on libpulse's loop thread (the callbacks) or under the loop's lock;
// the snapshot has a mutex of its own that is taken only for copying a value in
// or out.
struct PulseAudioOutput::Connection {
    const PulseLibrary* pulse = nullptr; // loaded; the same for the connection's whole life
    std::string server;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    bool wasReady = false; // the current context reached the ready state
    // Without an explicit server: the session server's socket, watched so that
    // a server started after us is found even where libpulse cannot learn of
    // it (it asks the session bus, which may not be there).
    std::unique_ptr<ServerSocketWatch> socketWatch;
    pa_io_event* socketEvent = nullptr;
    // Connections tried again because the socket was there but not taking them.
    int socketRetries = 0;
    static constexpr int maximumSocketRetries = 10;
    static constexpr pa_usec_t socketRetryDelay = 100 * PA_USEC_PER_MSEC;
    // The published sink's index, for the loop thread's own use.
    std::optional<std::uint32_t> defaultIndex;

    mutable std::mutex snapshotMutex;
    mutable std::condition_variable snapshotChanged;
    // Replaced whole, never changed in place: a reader takes a reference, not
    // a copy of the name.
    std::shared_ptr<const DefaultSink> snapshot;
    std::function<void()> changeHandler; // under snapshotMutex

    void publish(std::optional<DefaultSink> sink) {
        defaultIndex = sink ? std::optional(sink->index) : std::nullopt;
        auto published = sink ? std::make_shared<const DefaultSink>(std::move(*sink)) : nullptr;
        std::function<void()> handler;
        {
            std::lock_guard lock(snapshotMutex);
            const bool same =
                published && snapshot ? *published == *snapshot : published == snapshot;
            published.swap(snapshot);
            if (!same)
                handler = changeHandler;
        }
        if (handler)
            handler();
        snapshotChanged.notify_all();
    }

    void connect() {
        pa_proplist* properties = pulse->pa_proplist_new();
        pulse->pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Lumaret");
        pulse->pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "com.lumaret.Lumaret");
        context = pulse->pa_context_new_with_proplist(pulse->pa_threaded_mainloop_get_api(loop),
                                                      "Lumaret", properties);
        pulse->pa_proplist_free(properties);
        if (context == nullptr)
            return;
        wasReady = false;
        pulse->pa_context_set_state_callback(context, &Connection::stateChanged, this);
        // Never start a server of our own. Without an explicit server, wait for
        // the session's to appear rather than fail, and never by polling: our
        // watch on its socket sees it come, or, where there is no watch,
        // libpulse listens for it on the session bus (where there is one).
        const bool watched = socketWatch && socketWatch->fd() >= 0;
        const auto flags = server.empty() && !watched ? PA_CONTEXT_NOFAIL : PA_CONTEXT_NOFLAGS;
        if (pulse->pa_context_connect(
                context, server.empty() ? nullptr : server.c_str(),
                static_cast<pa_context_flags_t>(flags | PA_CONTEXT_NOAUTOSPAWN), nullptr) < 0) {
            dropContext();
            retryWhileStarting();
        }
    }

    // The session server's socket is there but refused us: a server still
    // starting (it binds its socket a moment before it listens). Tried again a
    // few times, a moment apart, and then left to the socket watch.
    void retryWhileStarting() {
        if (!socketWatch || !socketWatch->socketExists() || socketRetries >= maximumSocketRetries)
            return;
        ++socketRetries;
        pa_mainloop_api* api = pulse->pa_threaded_mainloop_get_api(loop);
        timeval when{};
        pulse->pa_timeval_add(pulse->pa_gettimeofday(&when), socketRetryDelay);
        api->time_new(api, &when, &Connection::retryFired, this);
    }

    void dropContext() {
        if (context == nullptr)
            return;
        pulse->pa_context_set_state_callback(context, nullptr, nullptr);
        pulse->pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pulse->pa_context_disconnect(context);
        pulse->pa_context_unref(context);
        context = nullptr;
    }

    void forget(pa_operation* operation) const {
        if (operation != nullptr)
            pulse->pa_operation_unref(operation);
    }

    void requestDefaultSink() {
        forget(pulse->pa_context_get_server_info(context, &Connection::serverInfo, this));
    }

    static void stateChanged(pa_context* context, void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        switch (self->pulse->pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->wasReady = true;
            self->socketRetries = 0;
            self->pulse->pa_context_set_subscribe_callback(context, &Connection::event, self);
            self->forget(self->pulse->pa_context_subscribe(
                context,
                static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                    PA_SUBSCRIPTION_MASK_SERVER),
                nullptr, nullptr));
            self->requestDefaultSink();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->publish(std::nullopt);
            // A context cannot be freed from its own callback; a lost session
            // server is waited for again, an explicit one that never answered is not.
            self->pulse->pa_mainloop_api_once(self->pulse->pa_threaded_mainloop_get_api(self->loop),
                                              &Connection::afterFailure, self);
            break;
        default:
            break;
        }
    }

    static void afterFailure(pa_mainloop_api*, void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        if (self->context == nullptr)
            return;
        const pa_context_state_t state = self->pulse->pa_context_get_state(self->context);
        if (state != PA_CONTEXT_FAILED && state != PA_CONTEXT_TERMINATED)
            return;
        const bool reconnect = self->wasReady && self->server.empty();
        self->dropContext();
        if (reconnect)
            self->connect();
        else
            self->retryWhileStarting();
    }

    static void retryFired(pa_mainloop_api* api, pa_time_event* event, const timeval*,
                           void* userdata) {
        api->time_free(event);
        auto* self = static_cast<Connection*>(userdata);
        if (self->context == nullptr)
            self->connect();
    }

    // Something appeared beside the session server's socket: a server that
    // starts now is connected to, unless a connection is up already.
    static void socketChanged(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t,
                              void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        if (!self->socketWatch->takeChanges())
            return;
        if (self->context != nullptr &&
            self->pulse->pa_context_get_state(self->context) == PA_CONTEXT_READY)
            return;
        self->dropContext();
        self->socketRetries = 0;
        self->connect();
    }

    void watchSessionSocket() {
        socketWatch = std::make_unique<ServerSocketWatch>(ServerSocketWatch::sessionSocketPath());
        if (socketWatch->fd() < 0)
            return;
        pa_mainloop_api* api = pulse->pa_threaded_mainloop_get_api(loop);
        socketEvent = api->io_new(api, socketWatch->fd(), PA_IO_EVENT_INPUT,
                                  &Connection::socketChanged, this);
    }

    static void event(pa_context*, pa_subscription_event_type_t type, uint32_t index,
                      void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        if (facility == PA_SUBSCRIPTION_EVENT_SINK && kind == PA_SUBSCRIPTION_EVENT_CHANGE) {
            // A volume change of the default sink needs only that sink again;
            // other sinks' changes do not concern us.
            if (self->defaultIndex == index)
                self->forget(self->pulse->pa_context_get_sink_info_by_index(
                    self->context, index, &Connection::sinkInfo, self));
            return;
        }
        // A sink came or went, or the server's default changed.
        self->requestDefaultSink();
    }

    static void serverInfo(pa_context* context, const pa_server_info* info, void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        if (info == nullptr || info->default_sink_name == nullptr ||
            *info->default_sink_name == '\0') {
            self->publish(std::nullopt);
            return;
        }
        self->forget(self->pulse->pa_context_get_sink_info_by_name(context, info->default_sink_name,
                                                                   &Connection::sinkInfo, self));
    }

    static void sinkInfo(pa_context*, const pa_sink_info* info, int endOfList, void* userdata) {
        auto* self = static_cast<Connection*>(userdata);
        if (endOfList < 0) {
            // The default sink vanished between the two questions.
            self->publish(std::nullopt);
            return;
        }
        if (info == nullptr)
            return;
        DefaultSink sink;
        sink.index = info->index;
        sink.name = info->name != nullptr ? info->name : "";
        sink.channels = info->volume.channels;
        sink.volume =
            info->volume.channels > 0
                ? static_cast<double>(self->pulse->pa_cvolume_max(&info->volume)) / PA_VOLUME_NORM
                : 0.0;
        self->publish(std::move(sink));
    }
};

PulseAudioOutput::PulseAudioOutput(std::string server)
    : PulseAudioOutput(std::move(server), PulseLibrary::shared()) {}

PulseAudioOutput::PulseAudioOutput(std::string server, const PulseLibrary& pulse)
    : connection_(new Connection) {
    connection_->server = std::move(server);
    // Without the library there is nothing to connect with: as without a
    // server, the snapshot stays empty (the library said why, once).
    if (!pulse.loaded())
        return;
    connection_->pulse = &pulse;
    connection_->loop = pulse.pa_threaded_mainloop_new();
    if (connection_->loop == nullptr)
        return;
    pulse.pa_threaded_mainloop_set_name(connection_->loop, "lumaret-audio");
    pulse.pa_threaded_mainloop_lock(connection_->loop);
    if (connection_->server.empty())
        connection_->watchSessionSocket();
    connection_->connect();
    pulse.pa_threaded_mainloop_unlock(connection_->loop);
    if (pulse.pa_threaded_mainloop_start(connection_->loop) < 0) {
        connection_->dropContext();
        pulse.pa_threaded_mainloop_free(connection_->loop);
        connection_->loop = nullptr;
    }
}

PulseAudioOutput::~PulseAudioOutput() {
    if (connection_->loop == nullptr)
        return;
    // Once the loop thread has stopped, no callback can run, so the context
    // can go without the lock.
    const PulseLibrary& pulse = *connection_->pulse;
    pulse.pa_threaded_mainloop_stop(connection_->loop);
    connection_->dropContext();
    pulse.pa_threaded_mainloop_free(connection_->loop);
}

std::optional<DefaultSink> PulseAudioOutput::defaultSink() const {
    const auto sink = sharedDefaultSink();
    return sink ? std::optional<DefaultSink>(*sink) : std::nullopt;
}

std::shared_ptr<const DefaultSink> PulseAudioOutput::sharedDefaultSink() const {
    std::lock_guard lock(connection_->snapshotMutex);
    return connection_->snapshot;
}

void PulseAudioOutput::setChangeHandler(std::function<void()> handler) {
    std::lock_guard lock(connection_->snapshotMutex);
    connection_->changeHandler = std::move(handler);
}

bool PulseAudioOutput::waitFor(
    const std::function<bool(const std::optional<DefaultSink>&)>& predicate,
    std::chrono::milliseconds timeout) const {
    std::unique_lock lock(connection_->snapshotMutex);
    return connection_->snapshotChanged.wait_for(lock, timeout, [&] {
        const auto& sink = connection_->snapshot;
        return predicate(sink ? std::optional<DefaultSink>(*sink) : std::nullopt);
    });
}

} // namespace lumaret
