/*
 * Keeps a tree of named layers, each owning its sublayers through unique_ptr and holding numbers
 * under key paths. define adds key paths; setValue only changes existing ones. find walks the tree
 * depth-first through visit, parents before children.
 */
#include "App/UI/Panel/BackdropLayer.h"

namespace lumaret {

bool BackdropLayer::setValue(const QString& keyPath, double value) {
    const auto found = values_.find(keyPath);
    // An unknown key path is left out rather than inserted.
    if (found == values_.end())
        return false;
    found->second = value;
    return true;
}

std::optional<double> BackdropLayer::value(const QString& keyPath) const {
    const auto found = values_.find(keyPath);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

BackdropLayer& BackdropLayer::addSublayer(std::unique_ptr<BackdropLayer> layer) {
    sublayers_.push_back(std::move(layer));
    // The reference stays valid as the vector grows, since moving a unique_ptr leaves the layer
    // where it is.
    return *sublayers_.back();
}

void BackdropLayer::visit(const std::function<void(BackdropLayer&)>& visitor) {
    visitor(*this);
    for (const auto& layer : sublayers_)
        layer->visit(visitor);
}

BackdropLayer* BackdropLayer::find(const QString& name) {
    BackdropLayer* result = nullptr;
    visit([&](BackdropLayer& layer) {
        // The walk goes on after a match; the null check keeps the first one.
        if (result == nullptr && layer.name() == name)
            result = &layer;
    });
    return result;
}

} // namespace lumaret
