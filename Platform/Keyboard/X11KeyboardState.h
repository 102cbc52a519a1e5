#pragma once

#include "Platform/Keyboard/KeyboardState.h"

#include <memory>
#include <mutex>
#include <string>

namespace lumaret {

class X11Link;

// The X server's modifier state, read with XQueryPointer on a connection of
// its own: one round trip, no events selected, so the connection never wakes
// the process. Calls from any thread, one at a time.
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
};

} // namespace lumaret
