#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumaret {

// The sound server's default output, as last reported.
struct DefaultSink {
    std::uint32_t index = 0; // the server's index; 0 is a sink like any other
    std::string name{};
    unsigned channels = 0;
    double volume = 0; // the loudest channel, 1.0 at the server's 100 %; may exceed 1

    bool operator==(const DefaultSink&) const = default;
};

// The default audio output. Reading never blocks: it answers from what the
// server last reported.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Nothing when there is no server, no default sink, or no answer yet.
    virtual std::optional<DefaultSink> defaultSink() const = 0;
    // The same, shared instead of copied: the sound server's own snapshot costs
    // no allocation to read (the default makes a copy).
    virtual std::shared_ptr<const DefaultSink> sharedDefaultSink() const;
    // Called whenever the default sink changes, the server's first answer and
    // a server that comes or goes included; on the output's own thread, so the
    // handler hands its work on and returns. Replaces the previous handler.
    virtual void setChangeHandler(std::function<void()> handler) = 0;

    // The process's output: a sound-server connection made on first use,
    // unless a test installed a double.
    static std::shared_ptr<AudioOutput> shared();
    // nullptr makes the next shared() connect anew.
    static void setShared(std::shared_ptr<AudioOutput> output);
};

} // namespace lumaret
