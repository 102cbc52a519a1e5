#pragma once

#include "Platform/Log/LogSink.h"

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace lumaret {

// Writes to the systemd journal (identifier "lumaret") with SUBSYSTEM and
// CATEGORY fields, and each line also to `stream` (standard error) when that
// is a terminal; LUMARET_LOG_STDERR=1 asks for the copy anywhere, =0 for none.
class JournalLogSink final : public LogSink {
public:
    // Sends one entry, as fields "NAME=value"; tests hand in their own.
    using Journal = std::function<void(const std::vector<std::string>& fields)>;

    // `journal`: the system's journal when empty.
    explicit JournalLogSink(int stream = STDERR_FILENO, Journal journal = {});
    void write(const LogRecord& record) override;

private:
    int stream_;
    bool alsoStream_ = false;
    Journal journal_;
};

} // namespace lumaret
