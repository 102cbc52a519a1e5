/*
 * Turns polled trust values into grant and revoke edges.
 */
#include "Kit/Gesture/PermissionTracker.h"

namespace lumaret {

std::optional<PermissionTracker::Change> PermissionTracker::update(bool trusted) {
    // Before the first observation trust counts as false, so a first false gives nothing and a
    // first true gives granted.
    const bool wasGranted = isGranted.value_or(false);
    isGranted = trusted;
    if (wasGranted && !trusted)
        return Change::revoked;
    if (!wasGranted && trusted)
        return Change::granted;
    return std::nullopt;
}

} // namespace lumaret
