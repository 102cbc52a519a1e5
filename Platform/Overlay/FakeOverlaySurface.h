#pragma once

#include "Platform/Overlay/OverlaySurface.h"

#include <vector>

namespace lumaret {

// Test double of the overlay: remembers what it was asked to show.
class FakeOverlaySurface final : public OverlaySurface {
public:
    bool show(const OverlayImage& image, int topGap, double opacity) override {
        ++shows;
        image_ = image;
        this->topGap = topGap;
        opacities.push_back(opacity);
        shown = true;
        return works;
    }
    void setOpacity(double opacity) override {
        if (shown)
            opacities.push_back(opacity);
    }
    void hide() override {
        ++hides;
        shown = false;
    }

    int scale() const override { return scaleValue; }
    // A new scale, reported as the compositor would while a picture shows.
    void changeScale(int value) {
        scaleValue = value;
        if (shown && scaleChanged)
            scaleChanged();
    }

    const OverlayImage& image() const { return image_; }
    double opacity() const { return opacities.empty() ? 0 : opacities.back(); }

    bool works = true;
    bool shown = false;
    int shows = 0;
    int hides = 0;
    int topGap = 0;
    int scaleValue = 1;
    std::vector<double> opacities;

private:
    OverlayImage image_;
};

} // namespace lumaret
