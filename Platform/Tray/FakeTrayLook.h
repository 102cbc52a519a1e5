#pragma once

#include "Platform/Tray/TrayLook.h"

namespace lumaret {

// Test double: the tray's colours as a test sets them. Every area reads as
// `background`; the areas last asked about are kept. Every icon window is
// at `placed`.
class FakeTrayLook final : public TrayLook {
public:
    std::optional<Rgb> announcedForeground() const override { return announced; }
    std::optional<Rgb> colourAt(const std::vector<QRect>& areas) const override {
        askedAreas = areas;
        return areas.empty() ? std::nullopt : background;
    }

    std::optional<QRect> iconArea(std::uintptr_t) const override { return placed; }

    // Announces the change, as a tray setting its property does.
    void announce(std::optional<Rgb> foreground) {
        announced = foreground;
        notifyChanged();
    }

    std::optional<Rgb> announced;
    std::optional<Rgb> background;
    std::optional<QRect> placed;
    mutable std::vector<QRect> askedAreas;
};

} // namespace lumaret
