#include "App/System/CursorVisibility.h"

#include "Platform/Pointer/PointerSystem.h"

namespace lumaret {

void CursorVisibility::allowBackgroundCursor() {
    if (allowed)
        return;
    // Once per process, even when it fails.
    allowed = true;
    PointerSystem::sharedPointer()->allowBackgroundCursor();
}

} // namespace lumaret
