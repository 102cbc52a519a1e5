#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

// The keyboard's modifier mask as an X server last announced it: the event
// tap's connection listens for XKB state changes while its loop runs and
// publishes them here, so reading the modifiers costs no round trip. Safe from
// any thread; nothing here allocates after a listener has started.
class X11ModifierFeed {
public:
    static X11ModifierFeed& shared();

    // A listener on the server `display` (its display string) starts with the
    // server's mask and gets a token; a later listener takes over, and the
    // calls of an earlier one are ignored from then on.
    std::uint64_t begin(std::string_view display, unsigned mask);
    void update(std::uint64_t listener, unsigned mask);
    // The listener stops; the mask goes stale and is no longer given out.
    void end(std::uint64_t listener);

    // The core modifier mask of `display`, while a listener keeps it current.
    std::optional<unsigned> mask(std::string_view display) const;

private:
    mutable std::mutex mutex_;
    std::uint64_t listener_ = 0; // 0: none
    std::uint64_t listeners_ = 0;
    std::string display_;
    unsigned mask_ = 0;
};

} // namespace lumaret
