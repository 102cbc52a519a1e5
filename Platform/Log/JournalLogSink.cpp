/*
 * Logs each record as one journal entry of five fields and, when alsoStream_ is set, also as one
 * line on the given descriptor. The constructor fixes both choices once. It takes the journal
 * function that is passed in, or sd_journal_sendv when none is. It decides on the copy from
 * LUMARET_LOG_STDERR, or else from whether the stream is a terminal.
 */
#include "Platform/Log/JournalLogSink.h"

#include <syslog.h>
#include <systemd/sd-journal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/uio.h>
#include <unistd.h>
#include <utility>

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
    // Reached only for a value outside the listed levels, such as one cast from an integer.
    return LOG_INFO;
}
void sendToJournal(const std::vector<std::string>& fields) {
    std::vector<iovec> entry;
    entry.reserve(fields.size());
    // The iovecs point into `fields`, which stays alive until sd_journal_sendv returns; the
    // const_cast is needed only because iovec's pointer is not const.
    for (const std::string& field : fields)
        entry.push_back({const_cast<char*>(field.data()), field.size()});
    // Without a journal (containers, CI) the call fails quietly; that is fine.
    sd_journal_sendv(entry.data(), static_cast<int>(entry.size()));
}

} // namespace

JournalLogSink::JournalLogSink(int stream, Journal journal)
    : stream_(stream), journal_(journal ? std::move(journal) : Journal(sendToJournal)) {
    const char* flag = std::getenv("LUMARET_LOG_STDERR");
    // Any value other than "1" or "0", or none at all, falls through to the terminal test.
    if (flag != nullptr && std::strcmp(flag, "1") == 0)
        alsoStream_ = true;
    else if (flag != nullptr && std::strcmp(flag, "0") == 0)
        alsoStream_ = false;
    else
        // Someone started us from a terminal and is watching it.
        alsoStream_ = ::isatty(stream_) == 1;
}

void JournalLogSink::write(const LogRecord& record) {
    journal_({"MESSAGE=" + record.message, "PRIORITY=" + std::to_string(priorityOf(record.level)),
              "SYSLOG_IDENTIFIER=lumaret", "SUBSYSTEM=" + record.subsystem,
              "CATEGORY=" + record.category});
    // Records already marked saidOnStandardError are not written to the stream again.
    if (alsoStream_ && !record.saidOnStandardError) {
        const std::string line = "[" + record.subsystem + ":" + record.category + "] " +
                                 toString(record.level) + ": " + record.message + "\n";
        // One write per line, so that lines from several threads stay whole.
        std::size_t done = 0;
        while (done < line.size()) {
            const ssize_t n = ::write(stream_, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // A failed or zero-length write gives up on the rest of the line instead of looping.
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
    }
}

} // namespace lumaret
