#pragma once

#include "Platform/Tray/TrayLook.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

struct xcb_connection_t;

namespace lumaret {

// The X tray's colours: the 12 cardinals of _NET_SYSTEM_TRAY_COLORS on the
// window of the tray selection's owner (foreground, error, warning, success,
// each red, green, blue of 16 bits), followed while it changes and when
// another tray takes the selection; and the screen read from the root window.
// Knows nothing off the X11 platform. Main thread only.
class X11TrayLook final : public QObject, public TrayLook, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11TrayLook();
    ~X11TrayLook() override;

    std::optional<Rgb> announcedForeground() const override { return foreground_; }
    std::optional<Rgb> colourAt(const std::vector<QRect>& areas) const override;
    // Asked of the X server: the toolkit learns where the tray put its
    // window only later, and in between says the screen's corner.
    std::optional<QRect> iconArea(std::uintptr_t window) const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The foreground of a _NET_SYSTEM_TRAY_COLORS value; none unless it holds
    // at least the three cardinals of one.
    static std::optional<Rgb> foregroundOf(const std::vector<std::uint32_t>& cardinals);

private slots:
    void trayChanged();

private:
    // Finds the tray's window, listens to its properties, reads the colours.
    void follow();
    std::optional<Rgb> readColours() const;

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t selection_ = 0;
    std::uint32_t colours_ = 0;
    std::uint32_t owner_ = 0;
    std::optional<Rgb> foreground_;
};

} // namespace lumaret
