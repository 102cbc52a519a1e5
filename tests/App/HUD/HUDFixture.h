#pragma once

#include "App/UI/FakeHUDScreens.h"
#include "App/UI/HUD.h"
#include "App/UI/HUDLayout.h"
#include "Platform/Compositing/FakeDisplayFlush.h"
#include "Platform/Compositing/FakeScreenCompositing.h"
#include "Platform/Dispatch/ManualQueue.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace lumaret::test {

// A display on a manual main queue, with a pointer over a 1280 x 800 screen
// whose top 30 points belong to a panel, on a screen that composites.
class HUDFixture : public ::testing::Test {
protected:
    void SetUp() override {
        DispatchQueue::setMain(main);
        screens->pointerScreen = HUDScreen{.visibleFrame = QRect(0, 30, 1280, 770)};
        HUDScreens::install(screens);
        ScreenCompositing::setShared(compositing);
        DisplayFlush::setShared(flush);
        hud = std::make_unique<HUD>();
    }
    void TearDown() override {
        hud.reset();
        HUDScreens::install(nullptr);
        ScreenCompositing::setShared(nullptr);
        DisplayFlush::setShared(nullptr);
        DispatchQueue::setMain(nullptr);
    }

    double opacity() const { return hud->panel()->windowOpacity(); }
    bool visible() const { return hud->panel() != nullptr && hud->panel()->isVisible(); }

    // The window as it would be composed: its children over a clear
    // background, inside the window's shape when it has one.
    static QImage render(QWidget& widget, qreal devicePixelRatio) {
        QImage image(widget.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        if (!widget.mask().isEmpty()) {
            QPainter outside(&image);
            outside.setClipRegion(QRegion(widget.rect()).subtracted(widget.mask()));
            outside.setCompositionMode(QPainter::CompositionMode_Clear);
            outside.fillRect(widget.rect(), Qt::transparent);
        }
        return image;
    }

    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    std::shared_ptr<FakeHUDScreens> screens = std::make_shared<FakeHUDScreens>();
    std::shared_ptr<FakeScreenCompositing> compositing = std::make_shared<FakeScreenCompositing>();
    std::shared_ptr<FakeDisplayFlush> flush = std::make_shared<FakeDisplayFlush>();
    std::unique_ptr<HUD> hud;
};

} // namespace lumaret::test
