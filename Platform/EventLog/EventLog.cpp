#include "Platform/EventLog/EventLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace lumaret {

EventLog::EventLog(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    file_ = ::fdopen(fd, "a");
    if (file_ == nullptr)
        ::close(fd);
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

namespace {
std::mutex sharedMutex;
struct SharedLog {
    bool initialised = false;
    std::shared_ptr<EventLog> log;
};
SharedLog& sharedLog() {
    static SharedLog value;
    return value;
}
} // namespace

std::shared_ptr<EventLog> EventLog::shared() {
    std::lock_guard lock(sharedMutex);
    SharedLog& s = sharedLog();
    if (!s.initialised) {
        s.initialised = true;
        const char* path = std::getenv("LUMARET_EVENT_LOG");
        if (path != nullptr && *path != '\0') {
            auto log = std::make_shared<EventLog>(path);
            if (log->isOpen())
                s.log = std::move(log);
        }
    }
    return s.log;
}

void EventLog::setShared(std::shared_ptr<EventLog> log) {
    std::lock_guard lock(sharedMutex);
    SharedLog& s = sharedLog();
    s.initialised = true;
    s.log = std::move(log);
}

} // namespace lumaret
