#include "Platform/Keyboard/KeyboardState.h"

#include "Platform/Keyboard/X11KeyboardState.h"
#include "Platform/Session/DisplaySession.h"

#include <mutex>
#include <utility>

namespace lumaret {

namespace {

std::mutex stateMutex;

// Never destroyed: the X11 connection it may hold would otherwise be closed
// at exit after the connection registry it belongs to is already gone.
std::shared_ptr<KeyboardState>& installedState() {
    static auto* const state = new std::shared_ptr<KeyboardState>();
    return *state;
}

std::shared_ptr<KeyboardState> makeDefault() {
    // Under Wayland the X server sees the keyboard only while one of its own
    // windows has the focus: its answer would usually be "nothing held".
    if (currentDisplaySession() != DisplaySession::x11)
        return std::make_shared<NoKeyboardState>();
    if (auto x11 = X11KeyboardState::open())
        return x11;
    return std::make_shared<NoKeyboardState>();
}

} // namespace

std::shared_ptr<KeyboardState> KeyboardState::sharedPointer() {
    std::lock_guard lock(stateMutex);
    auto& state = installedState();
    if (!state)
        state = makeDefault();
    return state;
}

KeyboardState& KeyboardState::shared() {
    return *sharedPointer();
}

void KeyboardState::install(std::shared_ptr<KeyboardState> state) {
    std::shared_ptr<KeyboardState> previous;
    {
        std::lock_guard lock(stateMutex);
        previous = std::exchange(installedState(), std::move(state));
    }
    // Closed outside the lock: a connection may take a moment to go.
    previous.reset();
}

} // namespace lumaret
