/*
 * Holds the default edge and corner layouts, derives from a layout the sets of edges and corners
 * that have an action, and builds the layout seen while an application's rule is in force.
 */
#include "Kit/Gesture/ActionLayout.h"

namespace lumaret {

const ActionLayout& ActionLayout::standard() {
    // Built once on first call and shared by reference after that.
    static const ActionLayout layout(
        {{Edge::left, SlideAction::brightness},
         {Edge::right, SlideAction::volume},
         {Edge::bottom, SlideAction::tracks},
         {Edge::top, SlideAction::keyboard}},
        {{Corner::topLeft, CornerAction::none},
         {Corner::topRight, CornerAction::mute},
         {Corner::bottomLeft, CornerAction::playPause},
         {Corner::bottomRight, CornerAction::playPause}});
    return layout;
}

const ActionLayout& ActionLayout::standardBefore2026_11_10() {
    // A copy of standard() with only the top edge changed, made once on first call.
    static const ActionLayout layout = [] {
        ActionLayout l = standard();
        l.edges[Edge::top] = SlideAction::none;
        return l;
    }();
    return layout;
}

EdgeSet ActionLayout::enabledEdges() const {
    EdgeSet set;
    for (const auto& [edge, action] : edges)
        if (action != SlideAction::none)
            set.insert(edge);
    return set;
}

CornerSet ActionLayout::enabledCorners() const {
    CornerSet set;
    for (const auto& [corner, action] : corners)
        if (action != CornerAction::none)
            set.insert(corner);
    return set;
}

ActionLayout ActionLayout::applying(const std::optional<AppRule>& rule) const {
    if (!rule)
        return *this;
    // Corners are never overridden, and the rule's switch was already honoured
    // by whoever picked it.
    ActionLayout layout = *this;
    for (const auto& [edge, action] : rule->edges)
        layout.edges[edge] = action;
    return layout;
}

} // namespace lumaret
