#pragma once

#include <cstdint>
#include <vector>

namespace lumaret {

// A picture for an overlay: premultiplied ARGB, one 32-bit word a pixel
// (0xAARRGGBB in the machine's order), rows without padding. `width` and
// `height` count pixels, `scale` of them to a point each way; both are
// multiples of it.
struct OverlayImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    int scale = 1;

    bool isEmpty() const {
        return width <= 0 || height <= 0 || scale < 1 || width % scale != 0 || height % scale != 0;
    }
};

// `image`'s pixels at `opacity` (0...1) into `out` (as many words): the
// surfaces have no opacity of their own, so their colours are scaled.
void fadeInto(const OverlayImage& image, double opacity, std::uint32_t* out);

} // namespace lumaret
