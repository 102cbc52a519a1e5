#include "Platform/EventLog/EventLog.h"

#include "Kit/Log.h"
#include "Platform/Files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace lumaret {

EventLog::EventLog(const std::string& path) {
    const int fd =
        files::openRegular(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int error = errno;
        // ENXIO: a FIFO without a reader, or a device node without its device.
        failure_ = error == EINVAL || error == ENXIO ? "not a regular file"
                   : error == ELOOP                  ? "a symbolic link"
                                    : std::error_code(error, std::system_category()).message();
        return;
    }
    // Another user's file is theirs to write, not ours.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
        failure_ = "the file belongs to another user";
        ::close(fd);
        return;
    }
    file_ = ::fdopen(fd, "a");
    if (file_ == nullptr) {
        failure_ = std::error_code(errno, std::system_category()).message();
        ::close(fd);
    }
}

EventLog::~EventLog() {
    if (file_ != nullptr)
        std::fclose(file_);
}

void EventLog::append(const nlohmann::json& object) {
    std::string line;
    try {
        line = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const nlohmann::json::exception&) {
        return;
    }
    line += '\n';
    std::lock_guard lock(mutex_);
    if (file_ == nullptr)
        return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fflush(file_);
}

void EventLog::append(const EventLogLine& line) {
    if (!line.complete())
        return;
    const std::string_view opened = line.opened();
    std::lock_guard lock(mutex_);
    if (file_ == nullptr)
        return;
    std::fwrite(opened.data(), 1, opened.size(), file_);
    std::fwrite("}\n", 1, 2, file_);
    std::fflush(file_);
}

namespace {
struct SharedLog {
    std::mutex mutex;
    bool initialised = false;
    // LUMARET_EVENT_LOG names a file that could not be opened yet: try again
    // at every call, so the log (and the permission it stands for) can appear
    // later, for instance once its folder exists.
    bool retry = false;
    std::string lastFailure;
    std::shared_ptr<EventLog> log;
};
// Never destroyed: threads still finishing their work at exit may append.
SharedLog& sharedLog() {
    static SharedLog* value = new SharedLog;
    return *value;
}
} // namespace

std::shared_ptr<EventLog> EventLog::shared() {
    SharedLog& s = sharedLog();
    std::string failure;
    std::shared_ptr<EventLog> log;
    {
        std::lock_guard lock(s.mutex);
        if (!s.initialised || s.retry) {
            s.initialised = true;
            s.retry = false;
            const char* path = std::getenv("LUMARET_EVENT_LOG");
            if (path != nullptr && *path != '\0') {
                auto opened = std::make_shared<EventLog>(path);
                if (opened->isOpen()) {
                    s.log = std::move(opened);
                } else {
                    s.retry = true;
                    // Said once, not at every try.
                    if (opened->failure() != s.lastFailure)
                        failure = opened->failure();
                    s.lastFailure = opened->failure();
                }
            }
        }
        log = s.log;
    }
    // Logged outside the lock: a log sink may itself look for the event log.
    if (!failure.empty())
        Log::app().error("event log is off: %{public}s", failure);
    return log;
}

void EventLog::setShared(std::shared_ptr<EventLog> log) {
    SharedLog& s = sharedLog();
    std::lock_guard lock(s.mutex);
    s.initialised = true;
    s.retry = false;
    s.log = std::move(log);
}

void EventLog::resetShared() {
    SharedLog& s = sharedLog();
    std::lock_guard lock(s.mutex);
    s.initialised = false;
    s.retry = false;
    s.lastFailure.clear();
    s.log.reset();
}

} // namespace lumaret
