#include "Platform/Log/JournalLogSink.h"

#include <systemd/sd-journal.h>
#include <syslog.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lumaret {

namespace {
int priorityOf(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return LOG_DEBUG;
    case LogLevel::info: return LOG_INFO;
    case LogLevel::notice: return LOG_NOTICE;
    case LogLevel::error: return LOG_ERR;
    case LogLevel::fault: return LOG_CRIT;
    }
    return LOG_INFO;
}
} // namespace

JournalLogSink::JournalLogSink() {
    const char* flag = std::getenv("LUMARET_LOG_STDERR");
    alsoStderr_ = flag != nullptr && std::strcmp(flag, "1") == 0;
}

void JournalLogSink::write(const LogRecord& record) {
    // Without a journal (containers, CI) the call fails quietly; that is fine.
    sd_journal_send("MESSAGE=%s", record.message.c_str(), "PRIORITY=%d",
                    priorityOf(record.level), "SYSLOG_IDENTIFIER=lumaret", "SUBSYSTEM=%s",
                    record.subsystem.c_str(), "CATEGORY=%s", record.category.c_str(), nullptr);
    if (alsoStderr_) {
        const std::string line = "[" + record.subsystem + ":" + record.category + "] " +
                                 toString(record.level) + ": " + record.message + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

} // namespace lumaret
