#pragma once

#include <cstdint>
#include <functional>

namespace lumaret {

// The default audio output's volume and whether it can be changed, from the
// sound server's last report (never waits for the server). The level itself is
// changed by the volume keys. Main thread.
struct Volume {
    Volume() = delete;

    // The default output's id, 0 when there is none. The id is the server's
    // sink index plus one, since the server counts sinks from 0.
    static std::uint32_t outputDevice();
    // The default output has a volume (at least one channel).
    static bool canSetVolume();
    // There is a default output, so the mute key has something to mute.
    static bool canMute();
    // The loudest channel, 1.0 at 100 %; 0 without an output. Not clamped.
    static double level();
    // `handler` runs on the main queue after every change of the default
    // output, the server's first answer and a server that comes later included.
    static void onChange(std::function<void()> handler);
};

} // namespace lumaret
