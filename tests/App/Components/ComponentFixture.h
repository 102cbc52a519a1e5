#pragma once

#include "Platform/Appearance/FakeAppearanceSource.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "tests/Support/DeviceImage.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace lumaret::test {

// The colour of one device pixel.
inline QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// A widget rendered offscreen at a device pixel ratio.
inline QImage render(QWidget& widget, double ratio) {
    QImage result = transparentImage(widget.size(), ratio);
    widget.render(&result, QPoint(), QRegion(), QWidget::DrawChildren);
    return result;
}

inline bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// Widgets on a manual main queue in an appearance the test sets.
class ComponentTest : public ::testing::Test {
protected:
    ComponentTest() {
        DispatchQueue::setMain(main);
        AppearanceSource::setShared(appearance);
    }
    ~ComponentTest() override {
        AppearanceSource::setShared(nullptr);
        DispatchQueue::setMain(nullptr);
    }

    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    std::shared_ptr<FakeAppearanceSource> appearance = std::make_shared<FakeAppearanceSource>();
};

} // namespace lumaret::test
