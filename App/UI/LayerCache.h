#pragma once

#include <QImage>
#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace lumaret {

// Finished transparency layers kept by a key of everything that drew them
// (paths, colours, widths, blur, device transform), so a redraw composites an
// image instead of stroking, masking and blurring again. The least recently
// used layer goes first. Main thread only.
class LayerCache {
public:
    struct Layer {
        QImage image;
        // Where the image's top-left pixel lands, in device pixels.
        QPoint devicePosition;
    };

    static constexpr std::size_t capacity = 96;

    static LayerCache& shared();

    const Layer* find(std::uint64_t key);
    void insert(std::uint64_t key, Layer layer);
    std::size_t size() const { return layers_.size(); }
    void clear();

private:
    using Order = std::list<std::uint64_t>;
    struct Slot {
        Layer layer;
        Order::iterator position;
    };
    Order order_;
    std::unordered_map<std::uint64_t, Slot> layers_;
};

// Builds cache keys: feeds numbers in, one at a time, into a 64-bit hash.
class LayerKey {
public:
    explicit LayerKey(std::uint64_t seed = 0xcbf29ce484222325ULL) : hash_(seed) {}
    LayerKey& add(std::uint64_t value);
    LayerKey& add(double value);
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_;
};

} // namespace lumaret
