#pragma once

#include <optional>

namespace lumaret {

// Turns the repeatedly polled Accessibility trust into grant and revoke edges.
struct PermissionTracker {
    enum class Change { granted, revoked };

    // Nothing until the first observation.
    std::optional<bool> isGranted;

    PermissionTracker() = default;
    explicit PermissionTracker(std::optional<bool> start) : isGranted(start) {}

    // `granted` when trust arrives (also on the first observation), `revoked`
    // only when it goes from true to false, else nothing.
    std::optional<Change> update(bool trusted);

    bool operator==(const PermissionTracker&) const = default;
};

} // namespace lumaret
