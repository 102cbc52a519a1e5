#include "App/UI/ContinuousCorners.h"

#include <gtest/gtest.h>

namespace lumaret {
namespace {

TEST(ContinuousCorners, FillsTheRectangleButItsCorners) {
    const QRectF rect(10, 20, 100, 60);
    const QPainterPath path = continuousRoundedRect(rect, 12);
    const QRectF box = path.boundingRect();
    EXPECT_NEAR(box.left(), 10, 1e-9);
    EXPECT_NEAR(box.top(), 20, 1e-9);
    EXPECT_NEAR(box.right(), 110, 1e-9);
    EXPECT_NEAR(box.bottom(), 80, 1e-9);
    EXPECT_TRUE(path.contains(rect.center()));
    // Straight sides in the middle, corners cut deeper than a plain arc's.
    EXPECT_TRUE(path.contains(QPointF(60, 20.01)));
    EXPECT_TRUE(path.contains(QPointF(10.01, 50)));
    for (const QPointF corner : {QPointF(11, 21), QPointF(109, 21), QPointF(11, 79),
                                 QPointF(109, 79), QPointF(13.5, 23.5)})
        EXPECT_FALSE(path.contains(corner)) << corner.x() << "," << corner.y();
    // The easing starts 1.6 radii from each corner: just inside that the side
    // has already left the edge.
    EXPECT_FALSE(path.contains(QPointF(10 + 0.05, 20 + 12)));
    EXPECT_TRUE(path.contains(QPointF(10 + 0.05, 20 + 1.6 * 12 + 1)));
}

TEST(ContinuousCorners, RadiusIsLimitedByTheShorterSide) {
    const QRectF rect(0, 0, 40, 10);
    const QPainterPath path = continuousRoundedRect(rect, 50);
    EXPECT_NEAR(path.boundingRect().height(), 10, 1e-9);
    EXPECT_NEAR(path.boundingRect().width(), 40, 1e-9);
    EXPECT_TRUE(path.contains(QPointF(20, 5)));
    EXPECT_TRUE(path.contains(QPointF(0.2, 5)));
    const QPainterPath square = continuousRoundedRect(rect, 0);
    EXPECT_TRUE(square.contains(QPointF(0.1, 0.1)));
}

} // namespace
} // namespace lumaret
