/*
 * Projects the icon's small trackpad for one side length: a deck slab and four rails through the
 * icon camera, plus the icon's scale relative to the hero picture. shared memoises one instance
 * per side value.
 */
#include "App/UI/Settings/Art/IconPaths.h"

#include "Kit/Drawing/PadCamera.h"
#include "Kit/Drawing/PadLayout.h"

#include <atomic>

namespace lumaret {

namespace {

std::atomic<int> builds{0};

} // namespace

IconPaths::IconPaths(double sideLength) {
    ++builds;
    const PadCamera camera = PadCamera::icon(sideLength);
    const PadModel& model = camera.model;
    PadCamera::Slab deck = camera.slab(-model.deckWidth / 2, 0, model.deckWidth, model.deckDepth,
                                       model.deckCorner, model.deckThickness);
    top = ArtPath(std::move(deck.top));
    side = ArtPath(std::move(deck.side));

    PadLayout layout(EdgeWidth::medium, PadCamera::iconRailThickness, PadCamera::iconRailInset,
                     PadCamera::iconRailSide);
    // The rails are laid out on the icon model instead of the layout's own.
    layout.model = PadCamera::iconModel();
    for (Edge edge : allCases<Edge>())
        rails.emplace(edge, RailArt(camera, layout, edge));
    // A ratio of zooms: a camera at half the hero's zoom gives 0.5, which halves the blurs and
    // offsets PadArt applies.
    scale = camera.zoom / PadCamera::hero().zoom;
}

const IconPaths& IconPaths::shared(double sideLength) {
    // Never emptied: callers round their sides, so it stays small.
    static std::map<double, IconPaths> memo;
    auto found = memo.find(sideLength);
    if (found == memo.end())
        found = memo.emplace(sideLength, IconPaths(sideLength)).first;
    // std::map keeps its nodes in place on insertion, so references already returned stay valid as
    // more sides are added.
    return found->second;
}

int IconPaths::buildCount() {
    return builds.load();
}

} // namespace lumaret
