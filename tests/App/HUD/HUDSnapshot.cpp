// Renders the heads-up display twice, with a notice and with a display's
// level, into one PNG (for the README):
//   QT_QPA_PLATFORM=offscreen hud_snapshot docs/hud.png

#include "App/UI/FakeHUDScreens.h"
#include "App/UI/HUD.h"
#include "Platform/Dispatch/ManualQueue.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <cstdio>

using namespace lumaret;

namespace {

// Draws the panel's children onto a transparent image at the given ratio, so the margin stays
// clear over the desktop gradient.
QImage renderPanel(HUD& hud, qreal ratio) {
    QWidget& panel = *hud.panel();
    QImage image(panel.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    panel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: hud_snapshot OUTPUT.png\n");
        return 2;
    }
    // This defaults to the offscreen platform only when none is set, so a caller's choice stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The manual queue is never run here, so nothing that show queues is carried out before the
    // panels are drawn.
    DispatchQueue::setMain(std::make_shared<ManualQueue>());
    auto screens = std::make_shared<FakeHUDScreens>();
    screens->pointerScreen = HUDScreen{.visibleFrame = QRect(0, 0, 1280, 800)};
    HUDScreens::install(screens);

    constexpr qreal ratio = 2;
    HUD notice;
    notice.show(HUD::Kind::notice(Notice::noVolumeControl));
    HUD level;
    level.show(HUD::Kind::brightness(), 0.62);
    const QImage top = renderPanel(notice, ratio);
    const QImage bottom = renderPanel(level, ratio);

    // The width leaves 24 points on each side of the notice panel. The 40 extra points of height
    // split as 14 above, 12 between the panels and 14 below, matching the offsets at which they
    // are drawn.
    const QSize size(notice.panel()->width() + 48,
                     notice.panel()->height() + level.panel()->height() + 40);
    QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    // A plain desktop behind the boxes, so their rim and backdrop show.
    QLinearGradient desktop(0, 0, size.width(), size.height());
    desktop.setColorAt(0, QColor(0x3a, 0x5a, 0x7a));
    desktop.setColorAt(1, QColor(0x7a, 0x4a, 0x6a));
    painter.fillRect(QRect(QPoint(), size), desktop);
    painter.drawImage(QPointF(24, 14), top);
    painter.drawImage(QPointF(24, 26 + notice.panel()->height()), bottom);
    painter.end();

    HUDScreens::install(nullptr);
    // A failed write returns 1, and wrong usage returns 2.
    if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "hud_snapshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
