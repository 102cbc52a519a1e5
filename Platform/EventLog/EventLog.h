#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace lumaret {

// The effect log of the platform layer: when LUMARET_EVENT_LOG names a file,
// every effect the system makes (a key press, a scroll, an action, a process,
// a DDC write...) is also appended there as one JSON object per line, flushed
// at once. Demos and end-to-end tests read it.
class EventLog {
public:
    // Opens (creates or appends to) `path`; check isOpen().
    explicit EventLog(const std::string& path);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Appends `object` as one line. Safe from any thread.
    void append(const nlohmann::json& object);

    // The process's log: opened once from LUMARET_EVENT_LOG; nullptr when the
    // variable is unset or the file cannot be opened.
    static std::shared_ptr<EventLog> shared();
    // Replaces the process's log (tests); nullptr means no log.
    static void setShared(std::shared_ptr<EventLog> log);

private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

} // namespace lumaret
