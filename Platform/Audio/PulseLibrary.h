#pragma once

#include <pulse/pulseaudio.h>

#include <string>

// Every libpulse function the audio output calls. Each becomes a member of
// PulseLibrary of the function's own name and type, resolved by that name.
#define LUMARET_PULSE_FUNCTIONS(X)                                                                 \
    X(pa_context_connect)                                                                          \
    X(pa_context_disconnect)                                                                       \
    X(pa_context_get_server_info)                                                                  \
    X(pa_context_get_sink_info_by_index)                                                           \
    X(pa_context_get_sink_info_by_name)                                                            \
    X(pa_context_get_state)                                                                        \
    X(pa_context_new_with_proplist)                                                                \
    X(pa_context_set_state_callback)                                                               \
    X(pa_context_set_subscribe_callback)                                                           \
    X(pa_context_subscribe)                                                                        \
    X(pa_context_unref)                                                                            \
    X(pa_cvolume_max)                                                                              \
    X(pa_gettimeofday)                                                                             \
    X(pa_mainloop_api_once)                                                                        \
    X(pa_operation_unref)                                                                          \
    X(pa_proplist_free)                                                                            \
    X(pa_proplist_new)                                                                             \
    X(pa_proplist_sets)                                                                            \
    X(pa_threaded_mainloop_free)                                                                   \
    X(pa_threaded_mainloop_get_api)                                                                \
    X(pa_threaded_mainloop_lock)                                                                   \
    X(pa_threaded_mainloop_new)                                                                    \
    X(pa_threaded_mainloop_set_name)                                                               \
    X(pa_threaded_mainloop_start)                                                                  \
    X(pa_threaded_mainloop_stop)                                                                   \
    X(pa_threaded_mainloop_unlock)                                                                 \
    X(pa_timeval_add)

namespace lumaret {

// libpulse, opened at run time rather than linked: the library and the codecs
// it brings are mapped only when the sound server is first connected to, not
// before the application's first window. The types and constants come from
// libpulse's headers; the functions only through this table.
class PulseLibrary {
public:
    // The file the process opens.
    static constexpr const char* fileName = "libpulse.so.0";

    // Opens `file` and resolves every function. When either fails, loaded() is
    // false, error() says why, and the log says that the sound server cannot
    // be reached. A library that loaded stays open for the process's lifetime:
    // its loop threads and callbacks may outlast any one owner.
    explicit PulseLibrary(const std::string& file);
    PulseLibrary(const PulseLibrary&) = delete;
    PulseLibrary& operator=(const PulseLibrary&) = delete;

    // The process's libpulse, opened on the first call (from any thread).
    static const PulseLibrary& shared();

    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }

#define LUMARET_PULSE_DECLARE(name) decltype(&::name) name = nullptr;
    LUMARET_PULSE_FUNCTIONS(LUMARET_PULSE_DECLARE)
#undef LUMARET_PULSE_DECLARE

private:
    bool loaded_ = false;
    std::string error_;
};

} // namespace lumaret
