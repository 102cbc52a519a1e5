#pragma once

#include "App/Preferences.h"
#include "Platform/Appearance/FakeAppearanceSource.h"
#include "Platform/Defaults/MemoryDefaults.h"
#include "Platform/Dispatch/ManualQueue.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace lumaret::test {

// A manual main queue and clock, a set appearance and preferences kept in memory.
class PanelFixture : public ::testing::Test {
protected:
    PanelFixture() { DispatchQueue::setMain(main); }
    ~PanelFixture() override { DispatchQueue::setMain(nullptr); }

    double now() const { return main->now(); }
    // Runs the queue for `seconds` and lets Qt deliver what that posted.
    void advance(double seconds) {
        main->advance(seconds);
        QCoreApplication::processEvents();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            main->runUntilIdle();
        }
    }

    // Renders a widget at a device pixel ratio.
    static QImage render(QWidget& widget, double dpr) {
        QImage image(widget.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::white);
        widget.render(&image);
        return image;
    }
    // The colour at a widget point.
    static QColor at(const QImage& image, QPointF point) {
        const double dpr = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(point.x() * dpr), static_cast<int>(point.y() * dpr));
    }
    static bool near(QColor a, QColor b, int tolerance = 6) {
        return std::abs(a.red() - b.red()) <= tolerance &&
               std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }

    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    AppearanceOverride appearance;
    MemoryDefaults defaults;
    Preferences prefs{defaults, false, [](const LumaretSettings&) {}};
};

} // namespace lumaret::test
