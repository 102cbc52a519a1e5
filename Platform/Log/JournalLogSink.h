#pragma once

#include "Platform/Log/LogSink.h"

namespace lumaret {

// Writes to the systemd journal with SUBSYSTEM and CATEGORY fields, and also to
// stderr when the environment has LUMARET_LOG_STDERR=1.
class JournalLogSink final : public LogSink {
public:
    JournalLogSink();
    void write(const LogRecord& record) override;

private:
    bool alsoStderr_ = false;
};

} // namespace lumaret
