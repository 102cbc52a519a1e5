// Painting the trackpad picture's art (the glass slab, the four rails and the
// corner pucks) at the panel's size and device pixel ratio 2, with the path
// caches built before timing, as every redraw after the first finds them.
//
// The pucks are drawn either straight from their cached paths or, as a redraw
// of the picture can, through one kept layer (their art changes only with the
// palette).
//
// Reported: the median time of one whole paint.
#include "App/UI/ArtLayer.h"
#include "App/UI/LayerCache.h"
#include "App/UI/Settings/Art/HeroPaths.h"
#include "App/UI/Settings/Art/PadArt.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lumaret {
namespace {

constexpr qreal ratio = 2;
// The picture's size on the panel's main page, in points.
constexpr int pictureWidth = 624;
constexpr int pictureHeight = 282;

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "bench_app_trackpad_art";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

void paintPucks(QPainter& p, const HeroPaths& hero, const PadPalette& pal) {
    p.setRenderHint(QPainter::Antialiasing);
    for (const Corner corner : allCases<Corner>()) {
        p.fillPath(hero.pucks.at(corner).path, pal.puckFill.toQColor());
        p.strokePath(hero.puckRings.at(corner).path, QPen(pal.ring.toQColor(), pal.ringWidth));
    }
}

void paintArt(QPainter& p, const HeroPaths& hero, const PadPalette& pal, bool keptPucks) {
    PadArt::slab(p, hero.glass, hero.side, pal, 1);
    for (const Edge edge : allCases<Edge>())
        PadArt::rail(p, hero.rails.at(edge), edge, pal, 1 / ratio, 1);
    p.save();
    if (keptPucks) {
        QRectF bounds;
        for (const Corner corner : allCases<Corner>())
            bounds |= hero.puckRings.at(corner).path.boundingRect();
        const qreal reach = pal.ringWidth + 1;
        ArtLayer layer(
            p, bounds.adjusted(-reach, -reach, reach, reach), 0, 1,
            LayerKey().add(std::uint64_t{0x7075636b}).add(std::uint64_t{pal.dark}).value());
        if (!layer.isCached())
            paintPucks(layer.painter(), hero, pal);
    } else {
        paintPucks(p, hero, pal);
    }
    p.restore();
}

void BM_TrackpadArtPaint(benchmark::State& state) {
    application();
    const bool dark = state.range(0) != 0;
    const bool keptPucks = state.range(1) != 0;
    const PadPalette pal = PadPalette::resolve(dark ? ColorScheme::dark : ColorScheme::light,
                                               ColorSchemeContrast::standard, false);
    const HeroPaths& hero = HeroPaths::shared();
    QImage image(QSize(pictureWidth, pictureHeight) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintArt(painter, hero, pal, keptPucks);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TrackpadArtPaint)
    ->ArgNames({"dark", "keptPucks"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    });

} // namespace
} // namespace lumaret
