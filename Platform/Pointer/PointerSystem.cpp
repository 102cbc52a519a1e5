/*
 * Keeps the process-wide pointer system behind one mutex: the first use builds one for the display
 * session, and install() replaces it.
 */
#include "Platform/Pointer/PointerSystem.h"

#include "Platform/Pointer/X11PointerSystem.h"
#include "Platform/Session/DisplaySession.h"

#include <mutex>
#include <utility>

namespace lumaret {

namespace {

std::mutex systemMutex;

std::shared_ptr<PointerSystem>& installedSystem() {
    static std::shared_ptr<PointerSystem> system;
    return system;
}

std::shared_ptr<PointerSystem> makeDefault() {
    // Only an X11 session tries a real X pointer; Wayland and no display get a NoPointerSystem
    // whose reason is marked as no fault.
    switch (currentDisplaySession()) {
    case DisplaySession::x11:
        break;
    case DisplaySession::waylandWithX:
    case DisplaySession::wayland:
        // Its X server only serves older programs: a grab there would hold
        // nothing of the others' pointer.
        return std::make_shared<NoPointerSystem>(TapUnavailable{
            "Wayland gives no program the pointer over other applications' windows", false});
    case DisplaySession::none:
        return std::make_shared<NoPointerSystem>(TapUnavailable{"no display", false});
    }
    if (auto x11 = X11PointerSystem::open())
        return x11;
    // An X11 session whose server did not open is reported as a fault.
    return std::make_shared<NoPointerSystem>(
        TapUnavailable{"the X server of this session did not answer", true});
}

} // namespace

std::shared_ptr<PointerSystem> PointerSystem::sharedPointer() {
    std::lock_guard lock(systemMutex);
    auto& system = installedSystem();
    // makeDefault runs under the lock, so concurrent first calls build a single system.
    if (!system)
        system = makeDefault();
    return system;
}

PointerSystem& PointerSystem::shared() {
    // The reference stays valid only while that system stays installed or another owner holds it.
    return *sharedPointer();
}

void PointerSystem::install(std::shared_ptr<PointerSystem> system) {
    std::shared_ptr<PointerSystem> previous;
    {
        std::lock_guard lock(systemMutex);
        previous = std::exchange(installedSystem(), std::move(system));
    }
    // Released after the lock is dropped, so a destructor that reaches shared() or install() does
    // not block on the non-recursive mutex.
    previous.reset();
}

} // namespace lumaret
