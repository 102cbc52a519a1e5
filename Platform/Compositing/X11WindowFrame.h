#pragma once

#include "Platform/Compositing/WindowFrame.h"

#include <QAbstractNativeEventFilter>

#include <memory>

struct xcb_connection_t;

namespace lumaret {

// The window manager's word on the toolkit's own X connection: the window's
// _NET_FRAME_EXTENTS, asked for ahead with _NET_REQUEST_FRAME_EXTENTS and
// followed through the property's change events, which arrive among the
// toolkit's other events. Main thread only.
class X11WindowFrame final : public WindowFrame, private QAbstractNativeEventFilter {
public:
    // A frame wider than this on any side is no frame we can place around.
    static constexpr int largestSide = 256;

    // nullptr unless the toolkit application runs on X.
    static std::unique_ptr<X11WindowFrame> open();

    explicit X11WindowFrame(xcb_connection_t* connection);
    ~X11WindowFrame() override;
    X11WindowFrame(const X11WindowFrame&) = delete;
    X11WindowFrame& operator=(const X11WindowFrame&) = delete;

    std::optional<Extents> extents(std::uint64_t window) const override;
    void request(std::uint64_t window) override;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
    std::uint32_t extentsAtom_ = 0;
    std::uint32_t requestAtom_ = 0;
};

} // namespace lumaret
