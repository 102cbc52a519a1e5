/*
 * Caches load()'s result in a function-local static on the first call; load returns no material.
 */
#include "App/UI/Panel/ControlCenterGlass.h"

namespace lumaret {

const std::optional<GlassMaterial>& ControlCenterGlass::glass() {
    static const std::optional<GlassMaterial> material = load();
    return material;
}

std::optional<GlassMaterial> ControlCenterGlass::load() {
    return std::nullopt;
}

} // namespace lumaret
