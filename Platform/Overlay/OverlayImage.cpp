/*
 * Copies an image's premultiplied pixels into out, scaled by opacity; out must hold as many values
 * as the image has pixels.
 */
#include "Platform/Overlay/OverlayImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumaret {

void fadeInto(const OverlayImage& image, double opacity, std::uint32_t* out) {
    const auto scale = static_cast<std::uint32_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255));
    // At full opacity, a plain copy.
    if (scale == 255) {
        std::memcpy(out, image.pixels.data(), image.pixels.size() * sizeof(std::uint32_t));
        return;
    }
    // Premultiplied: every channel, alpha included, scales alike.
    std::transform(image.pixels.begin(), image.pixels.end(), out, [scale](std::uint32_t pixel) {
        const auto channel = [&](int shift) {
            // Rounded to the nearest: at opacity 0.5 the scale is 128, and a channel of 200
            // becomes (25600 + 127) / 255 = 100.
            return (((pixel >> shift) & 0xFFu) * scale + 127u) / 255u << shift;
        };
        return channel(24) | channel(16) | channel(8) | channel(0);
    });
}

} // namespace lumaret
