#pragma once

#include <memory>
#include <string>

namespace lumaret {

enum class LogLevel { debug, info, notice, error, fault };

const char* toString(LogLevel level);

// One finished log message: the placeholders are already filled in and private
// values already replaced by "<private>".
struct LogRecord {
    LogLevel level = LogLevel::info;
    std::string subsystem;
    std::string category;
    std::string message;
    // The program says this on its standard error itself, in its own words:
    // a sink that copies the log there leaves it out, so it is said once.
    bool saidOnStandardError = false;

    bool operator==(const LogRecord&) const = default;
};

// Where log messages go. The process installs one sink at start-up (the system
// log by default); tests install a CapturingLogSink.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogRecord& record) = 0;

    // The installed sink; the system log when nothing was installed.
    static std::shared_ptr<LogSink> current();
    // Replaces the installed sink; nullptr restores the system log.
    static void install(std::shared_ptr<LogSink> sink);
};

} // namespace lumaret
