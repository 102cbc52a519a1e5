#pragma once

#include "App/UI/FakeHUDScreens.h"
#include "App/UI/HUD.h"
#include "App/UI/HUDLayout.h"
#include "Platform/Dispatch/ManualQueue.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace lumaret::test {

// A display on a manual main queue, with a pointer over a 1280 x 800 screen
// whose top 30 points belong to a panel.
class HUDFixture : public ::testing::Test {
protected:
    void SetUp() override {
        DispatchQueue::setMain(main);
        screens->pointerScreen = HUDScreen{.visibleFrame = QRect(0, 30, 1280, 770)};
        HUDScreens::install(screens);
        hud = std::make_unique<HUD>();
    }
    void TearDown() override {
        hud.reset();
        HUDScreens::install(nullptr);
        DispatchQueue::setMain(nullptr);
    }

    double opacity() const { return hud->panel()->windowOpacity(); }
    bool visible() const { return hud->panel() != nullptr && hud->panel()->isVisible(); }

    // The window as it would be composed: its children over a clear background.
    static QImage render(QWidget& widget, qreal devicePixelRatio) {
        QImage image(widget.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    std::shared_ptr<FakeHUDScreens> screens = std::make_shared<FakeHUDScreens>();
    std::unique_ptr<HUD> hud;
};

} // namespace lumaret::test
