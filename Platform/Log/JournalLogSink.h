#pragma once

#include "Platform/Log/LogSink.h"

#include <unistd.h>

namespace lumaret {

// Writes to the systemd journal (identifier "lumaret") with SUBSYSTEM and
// CATEGORY fields, and each line also to `stream` (standard error) when that
// is a terminal; LUMARET_LOG_STDERR=1 asks for the copy anywhere, =0 for none.
class JournalLogSink final : public LogSink {
public:
    explicit JournalLogSink(int stream = STDERR_FILENO);
    void write(const LogRecord& record) override;

private:
    int stream_;
    bool alsoStream_ = false;
};

} // namespace lumaret
