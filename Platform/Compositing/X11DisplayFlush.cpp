#include "Platform/Compositing/X11DisplayFlush.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace lumaret {

std::unique_ptr<X11DisplayFlush> X11DisplayFlush::open() {
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return nullptr;
    const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return nullptr;
    return std::make_unique<X11DisplayFlush>(x11->connection());
}

void X11DisplayFlush::flush() {
    xcb_flush(connection_);
}

} // namespace lumaret
