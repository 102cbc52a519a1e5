#pragma once

#include "Platform/Audio/AudioOutput.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace lumaret {

class PulseLibrary;

// The default sink of a PulseAudio server (PipeWire serves the same protocol),
// kept current by a subscription on a thread of libpulse's own. Readers take a
// snapshot under a mutex that nothing holds for long; nothing here waits for the
// server.
class PulseAudioOutput final : public AudioOutput {
public:
    // Connects at once to `server` ("unix:/path/native"), or to the session's
    // server when empty. Without a server at hand the snapshot stays empty; a
    // session server that goes away is waited for again.
    explicit PulseAudioOutput(std::string server = {});
    // The same through `pulse` instead of the process's libpulse (which is
    // opened by the first output): for tests of a library that is missing or
    // incomplete. `pulse` outlives the output.
    PulseAudioOutput(std::string server, const PulseLibrary& pulse);
    ~PulseAudioOutput() override;
    PulseAudioOutput(const PulseAudioOutput&) = delete;
    PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

    std::optional<DefaultSink> defaultSink() const override;
    std::shared_ptr<const DefaultSink> sharedDefaultSink() const override;
    void setChangeHandler(std::function<void()> handler) override;

    // Waits until `predicate` holds for the snapshot, or the timeout passes;
    // true when it held. For tests and tools, never for the main thread.
    bool waitFor(const std::function<bool(const std::optional<DefaultSink>&)>& predicate,
                 std::chrono::milliseconds timeout) const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
};

} // namespace lumaret
