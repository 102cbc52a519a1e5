#pragma once

#include "Platform/Compositing/ScreenCompositing.h"
#include "Platform/Log/LogRateLimit.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace lumaret {

// The X server's answer, on the toolkit's own X connection: whether a client
// owns the screen's _NET_WM_CM_S<n> selection, followed through XFixes
// selection events, which arrive among the toolkit's other events. Main
// thread only.
class X11ScreenCompositing final : public ScreenCompositing, private QAbstractNativeEventFilter {
public:
    // nullptr unless the toolkit application runs on X.
    static std::unique_ptr<X11ScreenCompositing> open(DisplaySession session);

    X11ScreenCompositing(xcb_connection_t* connection, int screenNumber, DisplaySession session);
    ~X11ScreenCompositing() override;
    X11ScreenCompositing(const X11ScreenCompositing&) = delete;
    X11ScreenCompositing& operator=(const X11ScreenCompositing&) = delete;

    bool isCompositing() const override { return compositing_; }

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool watchOwner();
    bool readOwner() const;
    void ownerChanged(bool owned);

    xcb_connection_t* connection_;
    DisplaySession session_;
    std::uint32_t root_ = 0;
    std::uint32_t selection_ = 0;
    // The XFixes selection-notify event's code on this connection; 0 while unwatched.
    std::uint8_t selectionNotify_ = 0;
    bool compositing_ = true;
    // A compositor started or stopped now and then is logged each time; one
    // flipping on and off writes a few lines a minute of each kind, then a
    // count, and the screen's newest state last.
    static constexpr unsigned changeLinesPerInterval = 3;
    LogRateLimit changeLog_{changeLinesPerInterval};
};

} // namespace lumaret
