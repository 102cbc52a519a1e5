#pragma once

#include "Platform/EventLog/EventLogLine.h"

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
    // Opens (creates or appends to) `path`; check isOpen(). Only a regular file
    // of the user's own is taken, never through a symbolic link, and opening
    // never waits (a FIFO there is refused, not waited on).
    explicit EventLog(const std::string& path);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Why the file could not be opened; empty when it is open.
    const std::string& failure() const { return failure_; }
    // Appends `object` as one line. Safe from any thread.
    void append(const nlohmann::json& object);
    // Appends a line built in place, without allocating (the frequent effects);
    // a line whose fields did not fit is left out.
    void append(const EventLogLine& line);

    // The process's log: opened once from LUMARET_EVENT_LOG; nullptr when the
    // variable is unset or the file cannot be opened (which is logged). It
    // lives as long as the process: work still running at exit may append.
    static std::shared_ptr<EventLog> shared();
    // Replaces the process's log (tests); nullptr means no log.
    static void setShared(std::shared_ptr<EventLog> log);
    // Forgets the process's log: the next shared() opens LUMARET_EVENT_LOG
    // again (tests).
    static void resetShared();

private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
    std::string failure_;
};

} // namespace lumaret
