/*
 * Draws every symbol SymbolPainter names into transparent ARGB images and inspects the pixels. The
 * checks are: each symbol leaves ink only inside the frame it was given, no two symbols give the
 * same image, and an unknown name reports failure and leaves the image blank.
 */
#include "App/UI/SymbolPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

namespace lumaret {
namespace {

// Counts the pixels with any ink inside and outside `frame`.
std::pair<int, int> inkInAndOut(const QImage& image, const QRect& frame) {
    int inside = 0;
    int outside = 0;
    // A pixel counts as ink if its alpha is above zero, whatever its colour.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > 0)
                ++(frame.contains(x, y) ? inside : outside);
    return {inside, outside};
}

// The 18-point frame sits inside a 40-pixel image with an 11-pixel border. Any stroke that spills
// past the frame therefore lands on counted pixels rather than falling off the image.
TEST(SymbolPainter, DrawsEverySymbolInsideItsFrame) {
    ASSERT_FALSE(SymbolPainter::names().empty());
    for (const std::string_view name : SymbolPainter::names()) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const QRect frame(11, 11, 18, 18);
        EXPECT_TRUE(SymbolPainter::draw(painter, name, frame, 12, Qt::black));
        painter.end();
        const auto [inside, outside] = inkInAndOut(image, frame);
        EXPECT_GT(inside, 20) << name;
        EXPECT_EQ(outside, 0) << name;
    }
}

// Each new image is compared with every earlier one, so all pairs of symbols are checked.
TEST(SymbolPainter, SymbolsCanBeToldApart) {
    std::vector<QImage> images;
    for (const std::string_view name : SymbolPainter::names()) {
        QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        SymbolPainter::draw(painter, name, QRectF(0, 0, 18, 18), 12, Qt::black);
        painter.end();
        for (const QImage& earlier : images)
            EXPECT_NE(image, earlier) << name;
        images.push_back(image);
    }
}

// An unknown name makes draw return false, knows return false, and leaves every pixel transparent.
TEST(SymbolPainter, UnknownNameDrawsNothing) {
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_FALSE(
        SymbolPainter::draw(painter, "no.such.symbol", QRectF(0, 0, 20, 20), 12, Qt::black));
    painter.end();
    EXPECT_FALSE(SymbolPainter::knows("no.such.symbol"));
    EXPECT_EQ(inkInAndOut(image, QRect(0, 0, 20, 20)).first, 0);
}

} // namespace
} // namespace lumaret
