#pragma once

#include "Kit/Published.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace lumaret {

// The frame a window manager draws around a top-level window of ours (its
// title bar and borders), in the display server's pixels. A framed window
// placed near the screen's edge must leave room for it. The window manager
// may say what it is only once it frames the window, so a change is told.
// Main thread only.
class WindowFrame {
public:
    struct Extents {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
        bool operator==(const Extents&) const = default;
    };

    virtual ~WindowFrame() = default;

    // The frame of the native window `window`; nothing while the window
    // manager has not said (or where there is none).
    virtual std::optional<Extents> extents(std::uint64_t window) const = 0;
    // Asks the window manager to say what frame it will give `window`,
    // before the window is shown.
    virtual void request(std::uint64_t window) = 0;
    // Whether the display server tells frames at all; where it does not, a
    // window's frame is the toolkit's own business.
    virtual bool tellsFrames() const { return true; }

    // Called with the window whose frame changed.
    Subscription onChange(std::function<void(std::uint64_t)> callback) {
        return changed_.subscribe(std::move(callback));
    }
    // The implementation calls this when a window's frame changes.
    void notifyChanged(std::uint64_t window) { changed_.send(window); }

    // The process's: the one installed, else the X server's (for an
    // application on X) once a toolkit application object exists, else one
    // that knows of no frame.
    static std::shared_ptr<WindowFrame> shared();
    // nullptr goes back to the default.
    static void setShared(std::shared_ptr<WindowFrame> frame);

private:
    Signal<std::uint64_t> changed_;
};

} // namespace lumaret
