#pragma once

#include "Platform/Keyboard/KeyboardState.h"

#include <memory>
#include <mutex>
#include <string>

namespace lumaret {

class X11Link;

// The X server's modifier state. While an event tap runs on the same server its
// connection keeps the state current from XKB events (X11ModifierFeed), and
// reading costs nothing; otherwise it is read with XQueryPointer on a
// connection of this object's own: one round trip, no events selected, so that
// connection never wakes the process. Calls from any thread, one at a time.
class X11KeyboardState final : public KeyboardState {
public:
    // Connects to `display` ($DISPLAY when empty); nullptr when no server answers.
    static std::shared_ptr<X11KeyboardState> open(const std::string& display = {});
    ~X11KeyboardState() override;

    std::uint64_t modifierFlags() override;

private:
    explicit X11KeyboardState(std::unique_ptr<X11Link> link);

    std::mutex mutex_;
    std::unique_ptr<X11Link> link_;
    const std::string display_; // the server's display string, as the feed names it
};

} // namespace lumaret
