/*
 * Routes the library's messages to the host's MTLogFunction, or to standard error when none is
 * set; the pointer is atomic so installing it and logging from any library thread need no lock.
 */
#include "Platform/Multitouch/LibraryLog.h"

#include "Kit/Text/UTF8.h"

#include <atomic>
#include <cstdio>

namespace lumaret::multitouch {

namespace {
std::atomic<MTLogFunction> installed{nullptr};

void write(std::int32_t level, const std::string& message) {
    if (const MTLogFunction function = installed.load())
        function(level, message.c_str());
    else
        // Messages carry names from outside (a recording's path): one clean line.
        std::fprintf(stderr, "lumaret-multitouch: %s\n", lumaret::displayableText(message).c_str());
}
} // namespace

void setLogFunction(MTLogFunction function) {
    installed.store(function);
}
void logInfo(const std::string& message) {
    write(0, message);
}
void logError(const std::string& message) {
    write(1, message);
}

} // namespace lumaret::multitouch
