#include "Platform/Desktop/ActiveApplication.h"

#include "Platform/Desktop/X11ActiveApplication.h"

#include <cstdlib>
#include <mutex>

namespace lumaret {

namespace {

std::mutex sourceMutex;

std::shared_ptr<ActiveApplication>& installedSource() {
    static std::shared_ptr<ActiveApplication> source;
    return source;
}

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

std::shared_ptr<ActiveApplication> makeDefault() {
    // Under Wayland an X server is only there for older programs and sees
    // none of the others, so it cannot tell what is in front.
    if (isSet("WAYLAND_DISPLAY") || !isSet("DISPLAY"))
        return std::make_shared<NoActiveApplication>();
    return std::make_shared<X11ActiveApplication>(
        DesktopEntries(DesktopEntries::dataFoldersFromEnvironment()));
}

} // namespace

ActiveApplication& ActiveApplication::shared() {
    std::lock_guard lock(sourceMutex);
    auto& source = installedSource();
    if (!source)
        source = makeDefault();
    return *source;
}

void ActiveApplication::install(std::shared_ptr<ActiveApplication> source) {
    std::lock_guard lock(sourceMutex);
    installedSource() = std::move(source);
}

} // namespace lumaret
