#pragma once

#include "Kit/Drawing/TrayInk.h"
#include "Kit/Published.h"

#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumaret {

// What the system tray shows of its own colours: the foreground it announces
// for its icons, and the screen's pixels behind an icon. Main thread only.
class TrayLook {
public:
    virtual ~TrayLook() = default;

    // The foreground colour the tray announces for its icons; none where no
    // tray announces one.
    virtual std::optional<Rgb> announcedForeground() const = 0;
    // The colour mostly seen in `areas` (screen pixels); none where the
    // screen cannot be read or the areas are empty.
    virtual std::optional<Rgb> colourAt(const std::vector<QRect>& areas) const = 0;
    // Where the tray shows the icon's window `window` (the toolkit's native
    // id) now, in the coordinates of colourAt; none while no tray holds it
    // (unmapped, or still a window of its own), where the toolkit may still
    // place it where it never shows.
    virtual std::optional<QRect> iconArea(std::uintptr_t window) const = 0;

    // Called when the announced colours may have changed (a new value, or
    // another tray taking over).
    Subscription onChange(std::function<void()> callback) {
        return changed_.subscribe(std::move(callback));
    }
    void notifyChanged() { changed_.send(); }

    // The desktop's: the X tray's on the X11 platform, else one that knows
    // nothing of the tray.
    static std::shared_ptr<TrayLook> make();

private:
    Signal<> changed_;
};

} // namespace lumaret
