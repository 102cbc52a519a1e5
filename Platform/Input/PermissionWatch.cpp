#include "Platform/Input/PermissionWatch.h"

#include "Platform/Input/InotifyPermissionWatch.h"

namespace lumaret {

namespace {

PermissionWatch::Factory& installedFactory() {
    static PermissionWatch::Factory factory;
    return factory;
}

} // namespace

std::unique_ptr<PermissionWatch> PermissionWatch::create(const std::string& folder,
                                                         Callback onChange) {
    if (const Factory& factory = installedFactory())
        return factory(folder, std::move(onChange));
    return InotifyPermissionWatch::create(folder, std::move(onChange));
}

void PermissionWatch::setFactory(Factory factory) {
    installedFactory() = std::move(factory);
}

} // namespace lumaret
