#pragma once

#include "App/UI/Settings/Art/HeroPaths.h"
#include "App/UI/Settings/PadView/LiveTouches.h"
#include "App/UI/Settings/PadView/PadView.h"
#include "Platform/Appearance/FakeAppearanceSource.h"
#include "Platform/Dispatch/ManualQueue.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace lumaret::test {

// A picture on a manual clock and main queue, in an appearance the test sets,
// fed by a live feed whose frames the test delivers.
class PictureFixture {
protected:
    PictureFixture() {
        DispatchQueue::setMain(main);
        AppearanceSource::setShared(appearance);
        feed.setRefreshRate(60);
    }
    ~PictureFixture() {
        AppearanceSource::setShared(nullptr);
        DispatchQueue::setMain(nullptr);
    }

    // Publishes these points (pad fractions, y from the back edge) as the feed would.
    void rest(std::vector<QPointF> points) {
        TouchFrame frame;
        for (const QPointF& p : points) {
            Touch t;
            t.x = p.x();
            t.y = 1 - p.y();
            t.phase = Touch::Phase::touching;
            frame.touches.push_back(t);
        }
        if (!feed.token())
            feed.start();
        observer(frame);
        main->advance(1);
    }

    // Renders `paint` at the device pixel ratio into a 624 x 304-point image.
    template <class Drawing> static QImage render(Drawing& drawing, double dpr) {
        QImage image(QSize(624, 304) * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawing.paint(painter);
        return image;
    }

    // The colour at a picture point (in points).
    static QColor at(const QImage& image, QPointF point) {
        const double dpr = image.devicePixelRatio();
        return image.pixelColor(int(point.x() * dpr), int(point.y() * dpr));
    }
    static QPointF view(Point mm) {
        const Point p = HeroPaths::shared().camera.point(mm);
        return {p.x, p.y};
    }
    static int luminance(const QColor& c) { return (2126 * c.red() + 7152 * c.green() + 722 * c.blue()) / 10000; }
    static int saturation(const QColor& c) {
        return std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
    }

    double now = 0;
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    std::shared_ptr<FakeAppearanceSource> appearance =
        std::make_shared<FakeAppearanceSource>(Appearance{.dark = true});
    TrackpadMonitor::FrameHandler observer;
    LiveTouches feed{{[this](TrackpadMonitor::FrameHandler h) {
                          observer = std::move(h);
                          return 1;
                      },
                      [this](int) { observer = nullptr; }},
                     [this] { return main->now(); }};
};

} // namespace lumaret::test
