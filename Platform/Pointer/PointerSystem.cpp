#include "Platform/Pointer/PointerSystem.h"

#include "Platform/Pointer/X11PointerSystem.h"

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

namespace lumaret {

namespace {

std::mutex systemMutex;

std::shared_ptr<PointerSystem>& installedSystem() {
    static std::shared_ptr<PointerSystem> system;
    return system;
}

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

std::shared_ptr<PointerSystem> makeDefault() {
    if (!PointerSystem::isX11Session(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                                     std::getenv("XDG_SESSION_TYPE")))
        return std::make_shared<NoPointerSystem>();
    if (auto x11 = X11PointerSystem::open())
        return x11;
    return std::make_shared<NoPointerSystem>();
}

} // namespace

bool PointerSystem::isX11Session(const char* display, const char* waylandDisplay,
                                 const char* sessionType) {
    // Under Wayland the X server only serves older programs: a grab there
    // would hold nothing of the others' pointer.
    if (isSet(waylandDisplay))
        return false;
    if (isSet(sessionType) && std::string_view(sessionType) == "wayland")
        return false;
    return isSet(display);
}

std::shared_ptr<PointerSystem> PointerSystem::sharedPointer() {
    std::lock_guard lock(systemMutex);
    auto& system = installedSystem();
    if (!system)
        system = makeDefault();
    return system;
}

PointerSystem& PointerSystem::shared() {
    return *sharedPointer();
}

void PointerSystem::install(std::shared_ptr<PointerSystem> system) {
    std::shared_ptr<PointerSystem> previous;
    {
        std::lock_guard lock(systemMutex);
        previous = std::exchange(installedSystem(), std::move(system));
    }
    previous.reset();
}

} // namespace lumaret
