/*
 * Tests LayerCache's least-recently-used eviction, LayerKey's order-sensitive combining of
 * numbers, and ArtLayer's reuse of a cached layer drawn again at a whole-device-pixel offset from
 * where it was first made.
 */
#include "App/UI/ArtLayer.h"
#include "App/UI/LayerCache.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(LayerCache, DropsTheLeastRecentlyUsedFirst) {
    LayerCache cache;
    // Each entry's devicePosition records its key, so the surviving entries can be identified.
    for (std::uint64_t key = 0; key < LayerCache::capacity; ++key)
        cache.insert(key, {QImage(1, 1, QImage::Format_ARGB32_Premultiplied), QPoint(int(key), 0)});
    // The lookup makes key 0 the most recent, so key 1 becomes the oldest, and inserting 1000
    // evicts it while the size stays at capacity.
    ASSERT_NE(cache.find(0), nullptr); // now the most recently used
    cache.insert(1000, {});
    EXPECT_EQ(cache.size(), LayerCache::capacity);
    EXPECT_NE(cache.find(0), nullptr);
    EXPECT_EQ(cache.find(1), nullptr);
    EXPECT_EQ(cache.find(2)->devicePosition, QPoint(2, 0));
}

TEST(LayerKey, SameNumbersSameKey) {
    EXPECT_EQ(LayerKey().add(1.5).add(std::uint64_t{2}).value(),
              LayerKey().add(1.5).add(std::uint64_t{2}).value());
    EXPECT_NE(LayerKey().add(1.5).add(std::uint64_t{2}).value(),
              LayerKey().add(std::uint64_t{2}).add(1.5).value());
    // Positive and negative zero must produce the same key.
    EXPECT_EQ(LayerKey().add(0.0).value(), LayerKey().add(-0.0).value());
}

// A kept layer drawn again elsewhere by whole pixels lands where a fresh one
// would; a fractional shift makes a new one.
TEST(ArtLayer, KeptLayerFollowsWholePixelMoves) {
    // The shared cache is cleared so the first draw below always misses.
    LayerCache::shared().clear();
    const std::uint64_t key = LayerKey().add(std::uint64_t{0xC0FFEE}).value();
    const auto draw = [&](QPointF offset, bool* cached) {
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(offset);
        // Blur 1 and opacity 1, under the fixed key shared by every draw.
        ArtLayer layer(p, QRectF(0, 0, 20, 10), 1, 1, key);
        *cached = layer.isCached();
        if (!layer.isCached())
            layer.painter().fillRect(QRectF(0, 0, 20, 10), Qt::black);
        layer.end();
        return image;
    };
    bool cached = false;
    const QImage first = draw({10, 10}, &cached);
    EXPECT_FALSE(cached);
    // The move from 10,10 to 30.5,20 is 20.5 by 10 points, which is 41 by 20 device pixels at
    // ratio 2. That is a whole-pixel shift, so the kept layer is reused, and the copies compared
    // below are offset by exactly 41 and 20.
    const QImage moved = draw({30.5, 20}, &cached);
    EXPECT_TRUE(cached);
    // At 40,25 points the pixel lies inside the moved rectangle, which spans 30.5 to 50.5 across.
    // At 20,25 the pixel lies left of it and must be empty.
    EXPECT_EQ(qAlpha(moved.pixel(2 * 40, 2 * 25)), 255);
    EXPECT_EQ(qAlpha(moved.pixel(2 * 20, 2 * 25)), 0);
    EXPECT_EQ(moved.copy(61, 40, 40, 20), first.copy(20, 20, 40, 20));
    // A shift of 20.25 points is 40.5 device pixels, not whole, so a new layer is made.
    draw({30.25, 20}, &cached);
    EXPECT_FALSE(cached);
}

} // namespace
} // namespace lumaret
