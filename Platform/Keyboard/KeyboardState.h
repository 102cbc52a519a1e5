#pragma once

#include <cstdint>
#include <memory>

namespace lumaret {

// The modifier keys held down right now, across every keyboard, in the
// modifier flag bits of the synthetic events (ModifierFlag). The process picks
// one at first use: the X server's state in an X11 session, else one that
// knows nothing and says 0. Tests install their own. Safe from any thread.
class KeyboardState {
public:
    virtual ~KeyboardState() = default;

    // The held modifiers; 0 when they cannot be read. One short round trip at most.
    virtual std::uint64_t modifierFlags() = 0;

    // The installed state; on first use the session's.
    static KeyboardState& shared();
    static std::shared_ptr<KeyboardState> sharedPointer();
    // Replaces it; nullptr makes the next shared() pick the session's again.
    static void install(std::shared_ptr<KeyboardState> state);
};

// The keyboard of a session that tells us nothing.
class NoKeyboardState final : public KeyboardState {
public:
    std::uint64_t modifierFlags() override { return 0; }
};

} // namespace lumaret
