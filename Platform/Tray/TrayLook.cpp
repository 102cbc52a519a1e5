#include "Platform/Tray/TrayLook.h"

#include "Platform/Tray/X11TrayLook.h"

namespace lumaret {

std::shared_ptr<TrayLook> TrayLook::make() {
    // Off the X11 platform it finds no X connection and knows nothing.
    return std::make_shared<X11TrayLook>();
}

} // namespace lumaret
