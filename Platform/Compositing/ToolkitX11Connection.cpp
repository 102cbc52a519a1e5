#include "Platform/Compositing/ToolkitX11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace lumaret {

xcb_connection_t* toolkitX11Connection() {
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return nullptr;
    const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace lumaret
