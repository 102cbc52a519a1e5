/*
 * Sends out the requests queued on the toolkit's X connection; open() gives nullptr when the
 * toolkit is not on X.
 */
#include "Platform/Compositing/X11DisplayFlush.h"

#include "Platform/Compositing/ToolkitX11Connection.h"

namespace lumaret {

std::unique_ptr<X11DisplayFlush> X11DisplayFlush::open() {
    xcb_connection_t* connection = toolkitX11Connection();
    if (connection == nullptr)
        return nullptr;
    return std::make_unique<X11DisplayFlush>(connection);
}

void X11DisplayFlush::flush() {
    xcb_flush(connection_);
}

} // namespace lumaret
