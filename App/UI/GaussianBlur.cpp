/*
 * Blurs an image in place with three box blurs, each a horizontal running-sum pass followed by a
 * vertical one, sized so their combined variance approximates the requested Gaussian. boxRadii
 * picks the three radii; gaussianBlur brings the image to a supported format and runs boxRows then
 * boxColumns for each nonzero radius. The scratch buffers are reused across passes. Each pass
 * reads from a copy, so pixels it has already written never feed back into its sums.
 */
#include "App/UI/GaussianBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lumaret {

namespace {

constexpr int passes = 3;
// Below this a blur moves no pixel noticeably.
constexpr double smallestSigma = 0.3;

// Box widths whose three passes have the variance of a Gaussian of `sigma`.
std::array<int, passes> boxRadii(double sigma) {
    // The ideal box width w satisfies passes·(w²−1)/12 = σ². For σ = 2 that is √17 ≈ 4.12; floor
    // gives 4, which is made odd as 3, so upper is 5.
    const double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // An odd width keeps the box centred on its pixel.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // m is how many passes use the lower width so the variance comes closest to σ². For σ = 2, m =
    // (48−27−36−9)/(−16) = 1.5, which rounds to 2, giving radii 1, 1, 2.
    const double m =
        (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) /
        (-4.0 * lower - 4);
    const int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, passes> radii{};
    for (int i = 0; i < passes; ++i)
        radii[i] = ((i < lowerCount ? lower : upper) - 1) / 2;
    return radii;
}

// One horizontal box pass over every row, channel by channel.
void boxRows(uchar* bits, qsizetype stride, int width, int height, int channels, int r,
             std::vector<uchar>& row) {
    const int window = 2 * r + 1;
    // The fixed-point reciprocal has 24 fraction bits. A sum is at most 255·window, so sum·scale
    // stays below 2³², and adding 1<<23 rounds to nearest.
    const uint32_t scale = (1u << 24) / static_cast<uint32_t>(window);
    row.resize(static_cast<std::size_t>(width) * channels);
    for (int y = 0; y < height; ++y) {
        uchar* line = bits + y * stride;
        std::copy(line, line + static_cast<std::size_t>(width) * channels, row.begin());
        for (int c = 0; c < channels; ++c) {
            uint32_t sum = 0;
            // Pixels beyond the edges add nothing yet still count in the window, so edges fade
            // toward transparent.
            for (int x = 0; x < std::min(r, width); ++x)
                sum += row[static_cast<std::size_t>(x) * channels + c];
            for (int x = 0; x < width; ++x) {
                const int in = x + r;
                const int out = x - r - 1;
                if (in < width)
                    sum += row[static_cast<std::size_t>(in) * channels + c];
                if (out >= 0)
                    sum -= row[static_cast<std::size_t>(out) * channels + c];
                line[static_cast<std::size_t>(x) * channels + c] =
                    static_cast<uchar>((sum * scale + (1u << 23)) >> 24);
            }
        }
    }
}

// One vertical box pass: a running sum per byte of a row, so memory is read in order.
void boxColumns(uchar* bits, qsizetype stride, int width, int height, int channels, int r,
                std::vector<uchar>& copy, std::vector<uint32_t>& sums) {
    const int window = 2 * r + 1;
    const uint32_t scale = (1u << 24) / static_cast<uint32_t>(window);
    const std::size_t bytes = static_cast<std::size_t>(width) * channels;
    copy.resize(bytes * height);
    for (int y = 0; y < height; ++y)
        std::copy(bits + y * stride, bits + y * stride + bytes, copy.begin() + y * bytes);
    sums.assign(bytes, 0);
    for (int y = 0; y < std::min(r, height); ++y)
        for (std::size_t i = 0; i < bytes; ++i)
            sums[i] += copy[y * bytes + i];
    for (int y = 0; y < height; ++y) {
        const int in = y + r;
        const int out = y - r - 1;
        if (in < height)
            for (std::size_t i = 0; i < bytes; ++i)
                sums[i] += copy[in * bytes + i];
        if (out >= 0)
            for (std::size_t i = 0; i < bytes; ++i)
                sums[i] -= copy[out * bytes + i];
        uchar* line = bits + y * stride;
        for (std::size_t i = 0; i < bytes; ++i)
            line[i] = static_cast<uchar>((sums[i] * scale + (1u << 23)) >> 24);
    }
}

} // namespace

void gaussianBlur(QImage& image, double sigma) {
    // The negated comparison also rejects a NaN sigma.
    if (image.isNull() || !(sigma >= smallestSigma))
        return;
    if (image.format() != QImage::Format_Alpha8 &&
        image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const int channels = image.format() == QImage::Format_Alpha8 ? 1 : 4;
    const int width = image.width();
    const int height = image.height();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::vector<uchar> row;
    std::vector<uchar> copy;
    std::vector<uint32_t> sums;
    for (const int r : boxRadii(sigma)) {
        // A radius of 0 is a one-pixel box, which would leave the image unchanged.
        if (r <= 0)
            continue;
        boxRows(bits, stride, width, height, channels, r, row);
        boxColumns(bits, stride, width, height, channels, r, copy, sums);
    }
}

} // namespace lumaret
