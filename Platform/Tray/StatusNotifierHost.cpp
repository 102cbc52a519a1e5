/*
 * Makes the session bus's tray host, which is always the D-Bus implementation.
 */
#include "Platform/Tray/StatusNotifierHost.h"

#include "Platform/Tray/DBusStatusNotifierHost.h"

namespace lumaret {

std::shared_ptr<StatusNotifierHost> StatusNotifierHost::make() {
    return std::make_shared<DBusStatusNotifierHost>();
}

} // namespace lumaret
