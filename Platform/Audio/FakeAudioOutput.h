#pragma once

#include "Platform/Audio/AudioOutput.h"

#include <mutex>

namespace lumaret {

// Test double: answers the default sink a test sets.
class FakeAudioOutput final : public AudioOutput {
public:
    std::optional<DefaultSink> defaultSink() const override {
        std::lock_guard lock(mutex_);
        return sink_;
    }
    void setDefaultSink(std::optional<DefaultSink> sink) {
        std::lock_guard lock(mutex_);
        sink_ = std::move(sink);
    }

private:
    mutable std::mutex mutex_;
    std::optional<DefaultSink> sink_;
};

} // namespace lumaret
