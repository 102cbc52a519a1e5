#include "Platform/Keyboard/X11KeyboardState.h"

#include "Platform/Keyboard/X11ModifierMapping.h"
#include "Platform/Pointer/X11Link.h"

#include <X11/Xlib.h>

namespace lumaret {

std::shared_ptr<X11KeyboardState> X11KeyboardState::open(const std::string& display) {
    auto link = X11Link::open(display);
    if (!link)
        return nullptr;
    return std::shared_ptr<X11KeyboardState>(new X11KeyboardState(std::move(link)));
}

X11KeyboardState::X11KeyboardState(std::unique_ptr<X11Link> link) : link_(std::move(link)) {}

X11KeyboardState::~X11KeyboardState() = default;

std::uint64_t X11KeyboardState::modifierFlags() {
    std::lock_guard lock(mutex_);
    if (link_->isLost())
        return 0;
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    // The mask is valid even when the pointer is on another screen (False).
    XQueryPointer(link_->display(), link_->root(), &root, &child, &rootX, &rootY, &windowX,
                  &windowY, &mask);
    if (link_->isLost())
        return 0;
    return modifierFlagsFromX11State(mask);
}

} // namespace lumaret
