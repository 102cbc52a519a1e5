/*
 * Tests the Gaussian blur and the ArtLayer offscreen layer. A blurred step must follow the normal
 * distribution function, the blur must keep total alpha and spread symmetrically, and tiny
 * deviations must leave the image unchanged. A layer without blur must composite exactly where
 * direct drawing lands, including inside a child widget. The blur deviation is given in points,
 * scaled by the device pixel ratio, also when a layer is nested in another.
 */
#include "App/UI/ArtLayer.h"
#include "App/UI/GaussianBlur.h"

#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace lumaret {
namespace {

// Standard normal CDF computed through erfc, so normalCdf(0) is 0.5.
double normalCdf(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

TEST(GaussianBlur, AStepBecomesTheNormalDistributionFunction) {
    for (const double sigma : {3.0, 8.0, 20.0}) {
        SCOPED_TRACE(sigma);
        // Format_Alpha8 holds one byte per pixel, and the right half of each row is set to 255.
        QImage image(400, 200, QImage::Format_Alpha8);
        image.fill(0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 200; x < 400; ++x)
                image.scanLine(y)[x] = 255;
        gaussianBlur(image, sigma);
        // The step lies between pixels 199 and 200.
        for (const double k : {-1.5, -0.5, 0.0, 1.0, 2.0}) {
            // Samples lie about k deviations from the step. For sigma 8 and k = -1.5,
            // lround(187.5) is 188, and the expected value uses that pixel's centre: (188.5 - 200)
            // / 8 = -1.4375.
            const int x = static_cast<int>(std::lround(200 + k * sigma - 0.5));
            EXPECT_NEAR(image.scanLine(100)[x], 255 * normalCdf((x + 0.5 - 200) / sigma), 5) << k;
        }
    }
}

TEST(GaussianBlur, KeepsTheMassAndSpreadsEvenly) {
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A 20 by 20 opaque square holds 400 * 255 of alpha, which the blur must keep within 1%.
    QPainter(&image).fillRect(40, 40, 20, 20, Qt::red);
    gaussianBlur(image, 5);
    long alpha = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            alpha += qAlpha(image.pixel(x, y));
    EXPECT_NEAR(alpha, 400 * 255, 400 * 255 * 0.01);
    // The square covers pixels 40 through 59, so 35 and 64 are each five pixels outside opposite
    // sides and must match.
    EXPECT_EQ(qAlpha(image.pixel(35, 50)), qAlpha(image.pixel(64, 50)));
    EXPECT_EQ(qAlpha(image.pixel(50, 35)), qAlpha(image.pixel(50, 64)));
    // Premultiplied: colour never exceeds alpha.
    EXPECT_EQ(qRed(image.pixel(35, 50)), qAlpha(image.pixel(35, 50)));
}

TEST(GaussianBlur, TinyDeviationsChangeNothing) {
    QImage image(10, 10, QImage::Format_Alpha8);
    image.fill(0);
    image.scanLine(5)[5] = 255;
    const QImage before = image;
    // A deviation of 0.2 must leave the image bit for bit identical.
    gaussianBlur(image, 0.2);
    EXPECT_EQ(image, before);
}

// A layer without blur lands exactly where drawing directly would, whatever the
// transform and the device pixel ratio.
TEST(ArtLayer, CompositesWhereItWasDrawn) {
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const auto make = [&] {
            QImage image(QSize(120, 80) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            return image;
        };
        QImage direct = make();
        QImage layered = make();
        // The fractional rectangle and the 10.5 translation exercise subpixel placement. The layer
        // takes blur 0 and the same 0.5 opacity that the direct path sets on the painter.
        const QRectF rect(0.3, 0.6, 30.5, 20.25);
        {
            QPainter p(&direct);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(10.5, 20);
            p.setOpacity(0.5);
            p.fillRect(rect, Qt::blue);
        }
        {
            QPainter p(&layered);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(10.5, 20);
            ArtLayer layer(p, rect, 0, 0.5);
            layer.painter().fillRect(rect, Qt::blue);
        }
        // Every third row is compared, and alpha may differ by one.
        for (int y = 0; y < direct.height(); y += 3)
            for (int x = 0; x < direct.width(); ++x)
                ASSERT_NEAR(qAlpha(layered.pixel(x, y)), qAlpha(direct.pixel(x, y)), 1)
                    << x << "," << y;
    }
}

// A child widget paints through a painter whose device transform holds the
// child's place in the window; the layer must land in the child all the same.
class LayeredSquare final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // The layer is opened on the widget's own painter, whose device transform already carries
        // the child's offset.
        ArtLayer layer(p, QRectF(rect()));
        layer.painter().fillRect(QRectF(rect()), Qt::blue);
    }
};

TEST(ArtLayer, CompositesIntoAChildWidgetWhereverItSits) {
    QWidget window;
    window.resize(200, 160);
    LayeredSquare child(&window);
    // The child covers 70 to 110 by 50 to 80. Offsetting it twice would put it at 140 to 180 by
    // 100 to 130, which holds the point 150,120 checked below.
    child.setGeometry(70, 50, 40, 30);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage image(window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        window.render(&image);
        // Maps point coordinates to device pixels at the current ratio.
        const auto at = [&](int x, int y) { return image.pixelColor(int(x * ratio), int(y * ratio)); };
        EXPECT_EQ(at(90, 65), QColor(Qt::blue)) << "inside the child";
        EXPECT_EQ(at(72, 52), QColor(Qt::blue));
        EXPECT_EQ(at(108, 78), QColor(Qt::blue));
        EXPECT_NE(at(150, 120), QColor(Qt::blue)) << "where a second offset would put it";
    }
}

TEST(ArtLayer, BlurIsMeasuredInPoints) {
    // The deviation is points times ratio, so 3 at ratio 2 gives 6, and a negative blur clamps to
    // 0.
    EXPECT_EQ(ArtLayer::sigma(3, 2), 6);
    EXPECT_EQ(ArtLayer::sigma(-1, 2), 0);
    // Also inside another layer, as a shadow drawn into a cached picture is.
    for (const bool nested : {false, true}) {
        for (const qreal ratio : {1.0, 2.0}) {
            QImage image(QSize(200, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            {
                QPainter p(&image);
                std::optional<ArtLayer> outer;
                if (nested)
                    outer.emplace(p, QRectF(0, 0, 200, 40));
                // The fill overruns the layer on every side, so the only blurred edge near the
                // sample is the layer's left side at x = 100. At ratio 2 the sample at pixel 180
                // expects 255 * Φ((180.5 - 200) / 20), about 42.
                ArtLayer layer(nested ? outer->painter() : p, QRectF(100, 0, 100, 40), 10);
                layer.painter().fillRect(QRectF(100, -50, 200, 140), Qt::black);
            }
            // Ten points outside the blurred edge: one deviation.
            const int x = static_cast<int>(std::floor(90 * ratio));
            EXPECT_NEAR(qAlpha(image.pixel(x, int(20 * ratio))),
                        255 * normalCdf((x + 0.5 - 100 * ratio) / (10 * ratio)), 5)
                << ratio << (nested ? " nested" : "");
        }
    }
}

} // namespace
} // namespace lumaret
