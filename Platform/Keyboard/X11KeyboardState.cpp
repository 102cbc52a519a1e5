/*
 * Reads the held modifiers of one X server. The shared XKB feed answers without a lock when it
 * tracks this display; otherwise a pointer query runs on this object's own connection. Either mask
 * goes through modifierFlagsFromX11State.
 */
#include "Platform/Keyboard/X11KeyboardState.h"

#include "Platform/Keyboard/X11ModifierMapping.h"
#include "Platform/Pointer/X11Link.h"
#include "Platform/Pointer/X11ModifierFeed.h"

#include <X11/Xlib.h>

namespace lumaret {

std::shared_ptr<X11KeyboardState> X11KeyboardState::open(const std::string& display) {
    auto link = X11Link::open(display);
    if (!link)
        return nullptr;
    return std::shared_ptr<X11KeyboardState>(new X11KeyboardState(std::move(link)));
}

X11KeyboardState::X11KeyboardState(std::unique_ptr<X11Link> link)
    : link_(std::move(link)), display_(link_->name()) {}

X11KeyboardState::~X11KeyboardState() = default;

std::uint64_t X11KeyboardState::modifierFlags() {
    if (const auto mask = X11ModifierFeed::shared().mask(display_))
        return modifierFlagsFromX11State(*mask);
    // Serializes use of the single connection among calling threads.
    std::lock_guard lock(mutex_);
    const auto query = link_->queryPointer();
    return query ? modifierFlagsFromX11State(query->mask) : 0;
}

} // namespace lumaret
