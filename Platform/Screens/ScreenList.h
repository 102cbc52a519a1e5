#pragma once

#include "Kit/Published.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumaret {

// A point in the display server's global coordinates.
struct ScreenPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A screen's rectangle in the same coordinates.
struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    // Left and top edges inside, right and bottom edges outside, so that a
    // point on the seam of two screens belongs to exactly one.
    bool contains(ScreenPoint point) const {
        return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
    }
    bool operator==(const ScreenRect&) const = default;
};

// One screen as the display server describes it.
struct ScreenInfo {
    std::string name{};         // the output's name ("eDP-1", "DP-2", "HDMI-1")
    std::string manufacturer{}; // as the server decodes the EDID; may be empty
    std::string model{};
    std::string serialNumber{};
    std::vector<std::uint8_t> edid{}; // raw EDID when the server gives it; may be empty
    ScreenRect geometry{};

    bool operator==(const ScreenInfo&) const = default;
};

// The display server's screens and the pointer. The application installs its
// own (built on its toolkit's screens); until then there are no screens and no
// pointer. Main thread only.
class ScreenList {
public:
    virtual ~ScreenList() = default;

    // In the server's order.
    virtual std::vector<ScreenInfo> screens() const = 0;
    // Where the pointer is; nothing when unknown.
    virtual std::optional<ScreenPoint> pointer() const = 0;

    // Called after the screens were added, removed or rearranged.
    Subscription onChange(std::function<void()> callback) {
        return changed_.subscribe(std::move(callback));
    }
    // The implementation calls this when its screens change.
    void notifyChanged() { changed_.send(); }

    static std::shared_ptr<ScreenList> shared();
    // nullptr restores the empty list.
    static void setShared(std::shared_ptr<ScreenList> list);

private:
    Signal<> changed_;
};

} // namespace lumaret
