#pragma once

#include "Platform/Pointer/PointerSystem.h"

#include <atomic>
#include <memory>

namespace lumaret {

// A pointer system that passes everything to another one and counts the warps
// asked of it, from any thread.
class CountingPointerSystem final : public PointerSystem {
public:
    explicit CountingPointerSystem(std::shared_ptr<PointerSystem> system)
        : system_(std::move(system)) {}

    std::shared_ptr<PointerTap> createTap(PointerTapHandlers handlers) override {
        return system_->createTap(std::move(handlers));
    }
    TapUnavailable whyNoTap() const override { return system_->whyNoTap(); }
    bool warp(PointerPoint point) override {
        warps.fetch_add(1);
        return system_->warp(point);
    }
    std::optional<PointerPoint> location() override { return system_->location(); }
    void allowBackgroundCursor() override { system_->allowBackgroundCursor(); }
    bool hideCursor() override { return system_->hideCursor(); }
    void showCursor() override { system_->showCursor(); }

    std::atomic<int> warps{0};

private:
    const std::shared_ptr<PointerSystem> system_;
};

} // namespace lumaret
