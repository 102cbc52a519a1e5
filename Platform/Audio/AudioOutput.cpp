/*
 * Keeps one process-wide AudioOutput behind a mutex. shared() makes a PulseAudioOutput whenever
 * none is installed, and setShared() swaps in a replacement, letting the old one go only once the
 * lock is released. Also supplies the default sharedDefaultSink(), which wraps the copy that
 * defaultSink() returns.
 */
#include "Platform/Audio/AudioOutput.h"

#include "Platform/Audio/PulseAudioOutput.h"

#include <mutex>
#include <utility>

namespace lumaret {

std::shared_ptr<const DefaultSink> AudioOutput::sharedDefaultSink() const {
    auto sink = defaultSink();
    // Each call makes a new allocation, and an empty answer gives nullptr.
    return sink ? std::make_shared<const DefaultSink>(std::move(*sink)) : nullptr;
}

namespace {
std::mutex sharedMutex;
std::shared_ptr<AudioOutput>& installed() {
    static std::shared_ptr<AudioOutput> output;
    return output;
}
} // namespace

std::shared_ptr<AudioOutput> AudioOutput::shared() {
    std::lock_guard lock(sharedMutex);
    auto& output = installed();
    if (!output)
        output = std::make_shared<PulseAudioOutput>();
    return output;
}

void AudioOutput::setShared(std::shared_ptr<AudioOutput> output) {
    std::shared_ptr<AudioOutput> previous;
    {
        std::lock_guard lock(sharedMutex);
        previous = std::exchange(installed(), std::move(output));
    }
    // A connection's teardown joins its thread: not under the lock.
    previous.reset();
}

} // namespace lumaret
