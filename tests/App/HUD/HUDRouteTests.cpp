#include "tests/App/HUD/HUDFixture.h"

#include "Platform/Notifications/FakeDesktopNotifier.h"
#include "Platform/Overlay/FakeOverlaySurface.h"

namespace lumaret {
namespace {

// The display on an overlay surface (Wayland with a layer shell): the same
// picture, faded in and out on the surface, and never a window.
class HUDOverlayTest : public test::HUDFixture {
protected:
    void SetUp() override {
        HUDFixture::SetUp();
        auto surface = std::make_unique<FakeOverlaySurface>();
        overlay = surface.get();
        hud = std::make_unique<HUD>(std::move(surface));
    }
    FakeOverlaySurface* overlay = nullptr;
};

TEST_F(HUDOverlayTest, ShowsThePaintedBoxOnTheOverlayAndNeverAWindow) {
    hud->show(HUD::Kind::brightness(), 0.5);
    ASSERT_EQ(overlay->shows, 1);
    EXPECT_FALSE(hud->panel()->isVisible());
    EXPECT_EQ(overlay->topGap, HUD::topGap);

    // The overlay's picture is the window's, pixel for pixel.
    const QImage painted = render(*hud->panel(), 1);
    const OverlayImage& image = overlay->image();
    ASSERT_EQ(image.width, painted.width());
    ASSERT_EQ(image.height, painted.height());
    const QPoint middle(painted.width() / 2, painted.height() / 2);
    EXPECT_EQ(image.pixels[static_cast<std::size_t>(middle.y()) * image.width + middle.x()],
              painted.pixel(middle));
    EXPECT_EQ(image.pixels[0], 0u); // the transparent margin

    main->advance(0.06);
    EXPECT_NEAR(overlay->opacity(), 0.5, 0.02);
    main->advance(0.06);
    EXPECT_NEAR(overlay->opacity(), 1, 0.01);
    main->advance(1.2 + 0.3);
    EXPECT_FALSE(overlay->shown);
    EXPECT_EQ(overlay->hides, 1);
    EXPECT_FALSE(hud->panel()->isVisible());
}

TEST_F(HUDOverlayTest, DrawsAtTheOverlaysScaleAndAnewWhenItChanges) {
    overlay->scaleValue = 2;
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    const QImage sharp = render(*hud->panel(), 2);
    const OverlayImage& image = overlay->image();
    ASSERT_EQ(image.scale, 2);
    ASSERT_EQ(image.width, sharp.width());
    ASSERT_EQ(image.height, sharp.height());
    // Text is drawn in device pixels: somewhere in the box a pixel differs
    // from the one beside it, as no picture doubled from points would.
    bool finer = false;
    for (int y = 0; y + 1 < image.height && !finer; y += 2)
        for (int x = 0; x + 1 < image.width && !finer; x += 2) {
            const auto at = [&](int dx, int dy) {
                return image.pixels[static_cast<std::size_t>(y + dy) * image.width + x + dx];
            };
            finer = at(0, 0) != at(1, 0) || at(0, 0) != at(0, 1) || at(0, 0) != at(1, 1);
        }
    EXPECT_TRUE(finer);
    const QPoint middle(sharp.width() / 2, sharp.height() / 2);
    EXPECT_EQ(image.pixels[static_cast<std::size_t>(middle.y()) * image.width + middle.x()],
              sharp.pixel(middle));

    const int width = image.width;
    main->advance(0.5);
    overlay->changeScale(1);
    EXPECT_EQ(overlay->shows, 2);
    EXPECT_EQ(overlay->image().scale, 1);
    EXPECT_EQ(overlay->image().width, width / 2);
    EXPECT_NEAR(overlay->opacity(), 1, 0.01) << "redrawn as shown, not faded in again";
}

TEST_F(HUDOverlayTest, ANewNoticeRedrawsAtOnceWithoutASecondFade) {
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    main->advance(0.5);
    const int noticeHeight = overlay->image().height;
    hud->show(HUD::Kind::brightness(), 0.25);
    EXPECT_EQ(overlay->shows, 2);
    EXPECT_NEAR(overlay->opacity(), 1, 0.01);
    // The level's box, with its title line and bar, is taller.
    EXPECT_GT(overlay->image().height, noticeHeight);
}

TEST_F(HUDOverlayTest, AnOverlayThatFailsLeavesTheDisplayHidden) {
    overlay->works = false;
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    EXPECT_FALSE(hud->isShown());
    EXPECT_FALSE(hud->panel()->isVisible());
}

// Without a layer shell: notices and levels as desktop notifications.
class HUDNotificationTest : public test::HUDFixture {
protected:
    void SetUp() override {
        HUDFixture::SetUp();
        auto fake = std::make_unique<FakeDesktopNotifier>();
        notifier = fake.get();
        hud = std::make_unique<HUD>(std::move(fake));
    }
    FakeDesktopNotifier* notifier = nullptr;
};

TEST_F(HUDNotificationTest, NoticesAndLevelsBecomeNotificationsThatGoByThemselves) {
    hud->show(HUD::Kind::notice(Notice::noVolumeControl));
    hud->show(HUD::Kind::brightness(), 0.426, std::nullopt, 3.0);
    ASSERT_EQ(notifier->sent.size(), 2u);
    EXPECT_EQ(notifier->sent[0].summary, std::string(text(Notice::noVolumeControl)));
    EXPECT_EQ(notifier->sent[0].value, std::nullopt);
    EXPECT_EQ(notifier->sent[0].timeoutMs, 1200);
    EXPECT_EQ(notifier->sent[1].summary, "Display");
    EXPECT_EQ(notifier->sent[1].value, 43);
    EXPECT_EQ(notifier->sent[1].body, "43 %");
    EXPECT_EQ(notifier->sent[1].timeoutMs, 3000);
    // No window, no fade and no timer of its own.
    EXPECT_EQ(hud->panel(), nullptr);
    EXPECT_EQ(main->pendingCount(), 0u);
    EXPECT_EQ(notifier->closes, 0);
}

} // namespace
} // namespace lumaret
