#pragma once

#include "App/UI/Settings/Art/PadArt.h"
#include "App/UI/Settings/Theme/ColorValue.h"
#include "App/UI/Settings/Theme/PadPalette.h"
#include "Kit/Gesture/Actions.h"

#include <QIcon>
#include <QImage>
#include <QWidget>

#include <array>
#include <optional>

namespace lumaret {

// The application's icon, drawn in code: a rounded square with a soft grey
// gradient and on it a small trackpad in perspective with three coloured rails
// (left, right, bottom). The onboarding window, the About page and the panel's
// header show it at their own sizes; the build renders it for the desktop, and
// it is every window's icon. Hidden from accessibility. Main thread only.
class AppIconArt final : public QWidget {
public:
    // The icon's own colours for one appearance.
    struct Colors {
        ColorValue backgroundTop;
        ColorValue backgroundBottom;
        PadArt::SlabColors slab;
        ColorValue outline;
        ColorValue shadow;
    };

    // The hicolor sizes the desktop's icon comes in.
    static constexpr std::array<int, 10> desktopSizes{16, 22, 24, 32, 48, 64, 96, 128, 256, 512};
    // The sizes a window offers the desktop: every window made (the tray
    // icon's too) hands each of them to the X server, so only the small ones.
    static constexpr std::array<int, 5> windowSizes{16, 24, 32, 48, 64};
    static constexpr std::array<Edge, 3> railEdges{Edge::left, Edge::right, Edge::bottom};

    // `iconSize`: the side of the square the view occupies, in points.
    explicit AppIconArt(qreal iconSize, QWidget* parent = nullptr);
    qreal iconSize() const { return iconSize_; }

    // The side of the rounded square: 824/1024 of the view, in whole points.
    static qreal innerSide(qreal iconSize);
    static Colors colors(bool dark);
    // The same in both appearances; the top edge has none.
    static std::optional<PadArt::RailColors> railColors(Edge edge);

    // The rounded square and its trackpad, inner × inner from the origin.
    static void paintCanvas(QPainter& g, qreal inner, const PadPalette& pal, qreal px);
    // The whole view: the canvas centred in a square of `iconSize` from the
    // origin, over its drop shadow. `displayScale` is device pixels per point.
    static void paint(QPainter& g, qreal iconSize, const PadPalette& pal, qreal displayScale);
    // The light icon, `pixels` square, for the desktop's icon files.
    static QImage image(int pixels);
    // The light icon at every desktop size, each drawn when first asked for.
    static QIcon icon();
    // Every window's icon at the window sizes: the installed icon theme's
    // file of each size, else drawn.
    static QIcon windowIcon();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal iconSize_;
};

} // namespace lumaret
