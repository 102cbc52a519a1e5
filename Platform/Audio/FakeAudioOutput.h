/*
 * Test double whose sink and handler share one mutex; setDefaultSink() calls the handler only when
 * the sink really changes.
 */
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
        std::function<void()> handler;
        {
            std::lock_guard lock(mutex_);
            // An equal sink, nullopt over nullopt included, returns here without calling the
            // handler.
            if (sink_ == sink)
                return;
            sink_ = std::move(sink);
            handler = handler_;
        }
        // The handler is copied under the lock and run after it is released, so it may call
        // defaultSink() without deadlocking.
        if (handler)
            handler();
    }
    void setChangeHandler(std::function<void()> handler) override {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

private:
    mutable std::mutex mutex_;
    std::optional<DefaultSink> sink_;
    std::function<void()> handler_;
};

} // namespace lumaret
