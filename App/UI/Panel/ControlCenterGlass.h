#pragma once

#include <QString>

#include <optional>

namespace lumaret {

// A system glass material that panels could sit on.
struct GlassMaterial {
    QString name;
    bool operator==(const GlassMaterial&) const = default;
};

// The system's glass, looked up once. This desktop offers none, so it is always
// absent and every reader takes its own fallback (the glass knobs, the panel
// islands).
class ControlCenterGlass {
public:
    static const std::optional<GlassMaterial>& glass();

private:
    static std::optional<GlassMaterial> load();
};

} // namespace lumaret
