/*
 * Tests SymbolPainter's table of named symbols. They check that every name the panel and the
 * action presentation ask for is known. They also check that each symbol's ink stays centred
 * inside its own box across sizes and scales, that heavier weights add ink, that boxes scale
 * linearly, and that an unknown name draws nothing and is logged once. The draw helper renders one
 * symbol into a transparent image at a given ratio and expects the painter to report success.
 * inkOf then counts the inked pixels and measures their bounds in points, and the tests judge each
 * symbol from those two figures.
 */
#include "App/UI/Settings/Theme/ActionPresentation.h"
#include "App/UI/SymbolPainter.h"
#include "Platform/Log/CapturingLogSink.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string_view>

namespace lumaret {
namespace {

// Every symbol name the panel, its pop-ups and the picture of the trackpad use.
constexpr std::string_view panelSymbols[] = {
    "arrow.left.and.right",
    "arrow.uturn.backward",
    "camera.viewfinder",
    "checkmark.circle.fill",
    "chevron.left",
    "chevron.right",
    "circle.slash",
    "cursorarrow",
    "exclamationmark.triangle.fill",
    "film",
    "forward",
    "gearshape",
    "hand.tap",
    "hare",
    "info.circle",
    "keyboard",
    "light.max",
    "lock",
    "lock.fill",
    "menubar.dock.rectangle",
    "option",
    "pause.fill",
    "playpause",
    "playpause.fill",
    "plus",
    "plus.magnifyingglass",
    "rectangle.3.group",
    "rectangle.3.group.fill",
    "rectangle.dashed",
    "rectangle.on.rectangle",
    "rectangle.rightthird.inset.filled",
    "rectangle.stack",
    "slider.horizontal.3",
    "speaker.slash",
    "speaker.slash.fill",
    "speaker.wave.2",
    "speaker.wave.2.fill",
    "square.grid.2x2",
    "square.stack.3d.up",
    "square.stack.3d.up.fill",
    "sun.max",
    "tortoise",
};

TEST(Symbols, EverySymbolThePanelUsesIsInTheTable) {
    for (const std::string_view name : panelSymbols)
        EXPECT_TRUE(SymbolPainter::knows(name)) << name;
}

// Each corner action has two symbols, the plain one and a dot variant, and both must be in the
// table.
TEST(Symbols, EveryActionSymbolIsInTheTable) {
    for (const SlideAction action : allCases<SlideAction>())
        EXPECT_TRUE(SymbolPainter::knows(symbol(action))) << symbol(action);
    for (const CornerAction action : allCases<CornerAction>()) {
        EXPECT_TRUE(SymbolPainter::knows(symbol(action))) << symbol(action);
        EXPECT_TRUE(SymbolPainter::knows(dotSymbol(action))) << dotSymbol(action);
    }
}

// Count is the number of pixels with any alpha; bounds stay an empty rectangle when count is 0.
struct Ink {
    int count = 0;
    QRectF bounds; // in points
};

Ink inkOf(const QImage& image) {
    const qreal dpr = image.devicePixelRatio();
    Ink ink;
    // Right and bottom are exclusive edges, so a single inked pixel at x 3 gives a width of 1.
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                ++ink.count;
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    if (ink.count > 0)
        ink.bounds = QRectF(left / dpr, top / dpr, (right - left) / dpr, (bottom - top) / dpr);
    return ink;
}

QImage draw(std::string_view name, const QRectF& frame, QSize canvas, qreal dpr, qreal pixelSize,
            QFont::Weight weight) {
    // The canvas is given in points and multiplied by the ratio to get the pixel size of the
    // image.
    QImage image(canvas * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_TRUE(SymbolPainter::draw(painter, name, frame, pixelSize, Qt::black, weight)) << name;
    // Painting is ended before the image is returned, so the helper hands back finished pixels.
    painter.end();
    return image;
}

TEST(Symbols, EverySymbolStaysInItsOwnBoxCentredInTheFrameAtAnySizeAndScale) {
    for (const std::string_view name : SymbolPainter::names())
        for (const qreal dpr : {1.0, 2.0})
            for (const qreal pixelSize : {9.0, 12.0, 20.0}) {
                // An off-centre frame larger than the box.
                const QRectF frame(7, 5, 40, 34);
                const QImage image =
                    draw(name, frame, QSize(56, 48), dpr, pixelSize, QFont::DemiBold);
                // The box comes from size() for the same pixel size and is centred on the frame's
                // centre, (27, 22), where draw is expected to put it.
                const QSizeF box = *SymbolPainter::size(name, pixelSize);
                const QRectF boxRect(frame.center().x() - box.width() / 2,
                                     frame.center().y() - box.height() / 2, box.width(),
                                     box.height());
                const Ink ink = inkOf(image);
                // More than 10 inked pixels shows that something was really drawn, even at 9
                // pixels and dpr 1.
                EXPECT_GT(ink.count, 10) << name;
                // One device pixel of antialiasing either side.
                const qreal slack = 1 / dpr;
                EXPECT_TRUE(boxRect.adjusted(-slack, -slack, slack, slack).contains(ink.bounds))
                    << name << " at " << pixelSize << " dpr " << dpr;
                // Drawn near the middle of its box, not pushed to a side.
                EXPECT_NEAR(ink.bounds.center().x(), boxRect.center().x(), box.width() * 0.16)
                    << name;
                EXPECT_NEAR(ink.bounds.center().y(), boxRect.center().y(), box.height() * 0.16)
                    << name;
            }
}

// Frame, size and ratio are held fixed, so the count of inked pixels changes only with the weight
// and stands in for line thickness.
TEST(Symbols, HeavierWeightsDrawThickerLines) {
    for (const std::string_view name : {"circle.slash", "plus", "chevron.right", "lock"}) {
        const QRectF frame(0, 0, 40, 40);
        const int light = inkOf(draw(name, frame, {40, 40}, 2, 24, QFont::Light)).count;
        const int regular = inkOf(draw(name, frame, {40, 40}, 2, 24, QFont::Normal)).count;
        const int bold = inkOf(draw(name, frame, {40, 40}, 2, 24, QFont::Bold)).count;
        EXPECT_LT(light, regular) << name;
        EXPECT_LT(regular, bold) << name;
    }
}

TEST(Symbols, BoxesScaleWithTheSizeAndKeepTheirShape) {
    const QSizeF small = *SymbolPainter::size("chevron.right", 11);
    const QSizeF large = *SymbolPainter::size("chevron.right", 22);
    // Exact equality requires box width to be strictly proportional to the pixel size: 11 to 22
    // doubles it.
    EXPECT_DOUBLE_EQ(large.width(), 2 * small.width());
    EXPECT_LT(small.width(), small.height());
    const QSizeF wide = *SymbolPainter::size("arrow.left.and.right", 12);
    EXPECT_GT(wide.width(), wide.height());
}

TEST(Symbols, UnknownNameDrawsNothingAndIsReportedMissingOnce) {
    // The capture starts before the first draw, so the missing-name message cannot escape it.
    ScopedLogCapture capture;
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    EXPECT_FALSE(
        SymbolPainter::draw(painter, "no.such.thing", QRectF(0, 0, 20, 20), 12, Qt::black));
    // The second draw of the same unknown name must add no new message, which the count of exactly
    // 1 below checks.
    EXPECT_FALSE(
        SymbolPainter::draw(painter, "no.such.thing", QRectF(0, 0, 20, 20), 12, Qt::black));
    painter.end();
    EXPECT_EQ(inkOf(image).count, 0);
    EXPECT_FALSE(SymbolPainter::size("no.such.thing", 12).has_value());
    const auto messages = capture.sink().messages();
    ASSERT_EQ(messages.size(), 1u);
    // The single message must name the missing symbol.
    EXPECT_NE(messages.front().find("no.such.thing"), std::string::npos);
}

} // namespace
} // namespace lumaret
