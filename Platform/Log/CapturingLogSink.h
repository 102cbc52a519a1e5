#pragma once

#include "Platform/Log/LogSink.h"

#include <mutex>
#include <vector>

namespace lumaret {

// Test double: keeps every record. Install it with LogSink::install and use
// ScopedLogCapture to restore the system log afterwards.
class CapturingLogSink final : public LogSink {
public:
    void write(const LogRecord& record) override {
        std::lock_guard lock(mutex_);
        records_.push_back(record);
    }
    std::vector<LogRecord> records() const {
        std::lock_guard lock(mutex_);
        return records_;
    }
    std::vector<std::string> messages() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& r : records_)
            out.push_back(r.message);
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        records_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<LogRecord> records_;
};

// Installs a capturing sink for the lifetime of the object.
class ScopedLogCapture {
public:
    ScopedLogCapture() : sink_(std::make_shared<CapturingLogSink>()) { LogSink::install(sink_); }
    ~ScopedLogCapture() { LogSink::install(nullptr); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    CapturingLogSink& sink() { return *sink_; }
    std::vector<std::string> messages() const { return sink_->messages(); }

private:
    std::shared_ptr<CapturingLogSink> sink_;
};

} // namespace lumaret
