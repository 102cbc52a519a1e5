#pragma once

#include "Kit/Gesture/Actions.h"
#include "Kit/Gesture/AppRule.h"
#include "Kit/Gesture/EnumSet.h"

#include <map>
#include <optional>

namespace lumaret {

struct Abilities;

using EdgeSet = EnumSet<Edge>;
using CornerSet = EnumSet<Corner>;

// What every edge and every corner does. An edge or corner without an entry
// counts as `none`.
struct ActionLayout {
    std::map<Edge, SlideAction> edges;
    std::map<Corner, CornerAction> corners;

    ActionLayout() = default;
    ActionLayout(std::map<Edge, SlideAction> edges, std::map<Corner, CornerAction> corners)
        : edges(std::move(edges)), corners(std::move(corners)) {}

    static const ActionLayout& standard();
    // The standard layout with no action on the top edge.
    static const ActionLayout& standardBefore2026_11_10();

    EdgeSet enabledEdges() const;
    CornerSet enabledCorners() const;

    // This layout with the rule's edges laid over it; unchanged for no rule.
    ActionLayout applying(const std::optional<AppRule>& rule) const;
    // The edges whose slide action cannot run under `abilities`.
    EdgeSet blockedEdges(const Abilities& abilities) const;

    bool operator==(const ActionLayout&) const = default;
};

} // namespace lumaret
