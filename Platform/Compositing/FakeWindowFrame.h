#pragma once

#include "Platform/Compositing/WindowFrame.h"

#include <map>
#include <vector>

namespace lumaret {

// Test double: the frames a test sets, each change told; records the requests
// and counts the readings.
class FakeWindowFrame final : public WindowFrame {
public:
    std::optional<Extents> extents(std::uint64_t window) const override {
        ++reads;
        const auto at = frames_.find(window);
        return at == frames_.end() ? std::nullopt : std::optional<Extents>(at->second);
    }
    void request(std::uint64_t window) override { requests.push_back(window); }

    void set(std::uint64_t window, Extents extents) {
        frames_[window] = extents;
        notifyChanged(window);
    }
    // The window manager took its word back (as when the window is unmapped).
    void forget(std::uint64_t window) {
        frames_.erase(window);
        notifyChanged(window);
    }

    std::vector<std::uint64_t> requests;
    mutable int reads = 0;

private:
    std::map<std::uint64_t, Extents> frames_;
};

} // namespace lumaret
