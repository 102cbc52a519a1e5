/*
 * Holds one modifier mask under a mutex, owned by the latest begin's token; tokens count up from
 * 1, so 0 means no listener.
 */
#include "Platform/Pointer/X11ModifierFeed.h"

namespace lumaret {

X11ModifierFeed& X11ModifierFeed::shared() {
    // Left alive to the end of the process: the tap's thread may still publish.
    static auto* const feed = new X11ModifierFeed();
    return *feed;
}

std::uint64_t X11ModifierFeed::begin(std::string_view display, unsigned mask) {
    std::lock_guard lock(mutex_);
    // Tokens go 1, 2, 3, so an earlier listener's token never again matches in update or end.
    listener_ = ++listeners_;
    display_.assign(display);
    mask_ = mask;
    return listener_;
}

void X11ModifierFeed::update(std::uint64_t listener, unsigned mask) {
    std::lock_guard lock(mutex_);
    if (listener == listener_)
        mask_ = mask;
}

void X11ModifierFeed::end(std::uint64_t listener) {
    std::lock_guard lock(mutex_);
    if (listener == listener_)
        listener_ = 0;
}

std::optional<unsigned> X11ModifierFeed::mask(std::string_view display) const {
    std::lock_guard lock(mutex_);
    // A read naming another display gets nothing, even while a listener runs.
    if (listener_ == 0 || display != display_)
        return std::nullopt;
    return mask_;
}

} // namespace lumaret
