#include "Platform/Log/JournalLogSink.h"

#include <syslog.h>
#include <systemd/sd-journal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace lumaret {

namespace {
int priorityOf(LogLevel level) {
    switch (level) {
    case LogLevel::debug:
        return LOG_DEBUG;
    case LogLevel::info:
        return LOG_INFO;
    case LogLevel::notice:
        return LOG_NOTICE;
    case LogLevel::error:
        return LOG_ERR;
    case LogLevel::fault:
        return LOG_CRIT;
    }
    return LOG_INFO;
}
} // namespace

JournalLogSink::JournalLogSink(int stream) : stream_(stream) {
    const char* flag = std::getenv("LUMARET_LOG_STDERR");
    if (flag != nullptr && std::strcmp(flag, "1") == 0)
        alsoStream_ = true;
    else if (flag != nullptr && std::strcmp(flag, "0") == 0)
        alsoStream_ = false;
    else
        // Someone started us from a terminal and is watching it.
        alsoStream_ = ::isatty(stream_) == 1;
}

void JournalLogSink::write(const LogRecord& record) {
    // Without a journal (containers, CI) the call fails quietly; that is fine.
    sd_journal_send("MESSAGE=%s", record.message.c_str(), "PRIORITY=%d", priorityOf(record.level),
                    "SYSLOG_IDENTIFIER=lumaret", "SUBSYSTEM=%s", record.subsystem.c_str(),
                    "CATEGORY=%s", record.category.c_str(), nullptr);
    if (alsoStream_) {
        const std::string line = "[" + record.subsystem + ":" + record.category + "] " +
                                 toString(record.level) + ": " + record.message + "\n";
        // One write per line, so that lines from several threads stay whole.
        std::size_t done = 0;
        while (done < line.size()) {
            const ssize_t n = ::write(stream_, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
    }
}

} // namespace lumaret
