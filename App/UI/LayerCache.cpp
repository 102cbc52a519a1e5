/*
 * Keeps rendered layers in a hash map by 64-bit key, alongside a list of keys ordered from most to
 * least recently used. Each slot holds its key's list iterator, so a hit moves the key to the
 * front in constant time. LayerKey folds numbers into a running 64-bit hash to build those keys.
 */
#include "App/UI/LayerCache.h"

#include <bit>

namespace lumaret {

LayerCache& LayerCache::shared() {
    static LayerCache cache;
    return cache;
}

const LayerCache::Layer* LayerCache::find(std::uint64_t key) {
    const auto found = layers_.find(key);
    if (found == layers_.end())
        return nullptr;
    // A successful lookup counts as use and moves the key to the front.
    order_.splice(order_.begin(), order_, found->second.position);
    return &found->second.layer;
}

void LayerCache::insert(std::uint64_t key, Layer layer) {
    if (const auto found = layers_.find(key); found != layers_.end()) {
        found->second.layer = std::move(layer);
        order_.splice(order_.begin(), order_, found->second.position);
        return;
    }
    // At capacity, the list's back, the least recently used key, is evicted first, so the cache
    // never holds more than 96 layers.
    if (layers_.size() >= capacity) {
        layers_.erase(order_.back());
        order_.pop_back();
    }
    order_.push_front(key);
    // The stored iterator stays valid through later splices, since std::list never invalidates
    // iterators when moving nodes.
    layers_.emplace(key, Slot{std::move(layer), order_.begin()});
}

void LayerCache::clear() {
    layers_.clear();
    order_.clear();
}

LayerKey& LayerKey::add(std::uint64_t value) {
    // A 64-bit mix of each value into the running hash (splitmix64 finaliser).
    std::uint64_t z = hash_ ^ (value + 0x9e3779b97f4a7c15ULL + (hash_ << 6) + (hash_ >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    hash_ = z ^ (z >> 31);
    return *this;
}

LayerKey& LayerKey::add(double value) {
    // +0 and -0 are the same drawing.
    return add(std::bit_cast<std::uint64_t>(value == 0 ? 0.0 : value));
}

} // namespace lumaret
