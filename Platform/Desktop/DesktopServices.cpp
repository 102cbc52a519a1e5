/*
 * Holds one process-wide DesktopServices behind a mutex. shared() creates the Linux implementation
 * when none is held, and install() replaces the held object. Installing null makes the next
 * shared() create one again.
 */
#include "Platform/Desktop/DesktopServices.h"

#include "Platform/Desktop/LinuxDesktopServices.h"

#include <mutex>

namespace lumaret {

namespace {

std::mutex servicesMutex;

std::shared_ptr<DesktopServices>& installedServices() {
    static std::shared_ptr<DesktopServices> services;
    return services;
}

} // namespace

DesktopServices& DesktopServices::shared() {
    std::lock_guard lock(servicesMutex);
    auto& services = installedServices();
    if (!services)
        services = std::make_shared<LinuxDesktopServices>();
    return *services;
}

void DesktopServices::install(std::shared_ptr<DesktopServices> services) {
    std::lock_guard lock(servicesMutex);
    installedServices() = std::move(services);
}

} // namespace lumaret
