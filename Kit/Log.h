#pragma once

#include "Platform/Log/LogSink.h"

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace lumaret {

// An argument of a log message. Strings are private unless the placeholder says
// %{public}s; numbers are public. A public string is written as one line of
// plain text: line breaks and tabs become spaces, other control characters,
// marks that reorder text and bytes that are not UTF-8 become U+FFFD.
using LogValue = std::variant<std::string, long long, unsigned long long, double>;

template <class T> LogValue toLogValue(const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        return static_cast<long long>(value);
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return static_cast<long long>(value);
    else if constexpr (std::is_integral_v<T>)
        return static_cast<unsigned long long>(value);
    else if constexpr (std::is_enum_v<T>)
        return static_cast<long long>(value);
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<double>(value);
    else
        return std::string(std::string_view(value));
}

// A logger of one subsystem and category. Messages are fixed texts with typed
// placeholders: %{public}s, %{private}s (written as "<private>"), %s (private),
// %ld / %d / %lu / %u (integers), %f / %.Nf (doubles), %% (a percent sign).
class Logger {
public:
    Logger(std::string subsystem, std::string category);

    const std::string& subsystem() const { return subsystem_; }
    const std::string& category() const { return category_; }

    // `saidOnStandardError`: see LogRecord.
    void log(LogLevel level, std::string_view format, std::span<const LogValue> values,
             bool saidOnStandardError = false) const;

    template <class... Args> void debug(std::string_view format, const Args&... args) const {
        record(LogLevel::debug, format, args...);
    }
    template <class... Args> void info(std::string_view format, const Args&... args) const {
        record(LogLevel::info, format, args...);
    }
    template <class... Args> void notice(std::string_view format, const Args&... args) const {
        record(LogLevel::notice, format, args...);
    }
    template <class... Args> void error(std::string_view format, const Args&... args) const {
        record(LogLevel::error, format, args...);
    }
    template <class... Args> void fault(std::string_view format, const Args&... args) const {
        record(LogLevel::fault, format, args...);
    }
    // An error the program also says on its standard error itself (why a
    // launch ends): kept in the log, but not copied to standard error again.
    template <class... Args>
    void errorSaidOnStandardError(std::string_view format, const Args&... args) const {
        const std::vector<LogValue> values{toLogValue(args)...};
        log(LogLevel::error, format, values, true);
    }

    // Fills the placeholders of `format`; missing arguments print as "<missing>",
    // an argument of the wrong kind prints as "<invalid>".
    static std::string format(std::string_view format, std::span<const LogValue> values);

private:
    template <class... Args>
    void record(LogLevel level, std::string_view format, const Args&... args) const {
        const std::vector<LogValue> values{toLogValue(args)...};
        log(level, format, values);
    }

    std::string subsystem_;
    std::string category_;
};

// The system's two loggers, created on first use and shared by all threads.
struct Log {
    static constexpr std::string_view subsystem = "com.lumaret.Lumaret";
    static const Logger& touch();
    static const Logger& app();
};

} // namespace lumaret
