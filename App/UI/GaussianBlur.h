#pragma once

#include <QImage>

namespace lumaret {

// Blurs an offscreen image in place with a Gaussian of standard deviation
// `sigma` device pixels, approximated by three box passes. Pixels beyond the
// image count as transparent, so a drawing needs a margin of about 3 sigma to
// fade out completely. Works on premultiplied ARGB and on 8-bit alpha images;
// other formats are converted to premultiplied ARGB first.
void gaussianBlur(QImage& image, double sigma);

} // namespace lumaret
