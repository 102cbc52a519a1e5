/*
 * Maps log levels to their names and keeps the process's single installed sink behind one mutex,
 * creating a journal sink on first use when none is installed.
 */
#include "Platform/Log/LogSink.h"
#include "Platform/Log/JournalLogSink.h"

#include <mutex>

namespace lumaret {

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::notice: return "notice";
    case LogLevel::error: return "error";
    case LogLevel::fault: return "fault";
    }
    // Reached only for a value outside the enumerators, which falls back to the info name.
    return "info";
}

namespace {
std::mutex sinkMutex;
std::shared_ptr<LogSink>& installedSink() {
    static std::shared_ptr<LogSink> sink;
    return sink;
}
} // namespace

std::shared_ptr<LogSink> LogSink::current() {
    std::lock_guard lock(sinkMutex);
    auto& sink = installedSink();
    if (!sink)
        sink = std::make_shared<JournalLogSink>();
    return sink;
}

void LogSink::install(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(sinkMutex);
    installedSink() = std::move(sink);
}

} // namespace lumaret
