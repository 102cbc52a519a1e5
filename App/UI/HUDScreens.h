#pragma once

#include <QPointer>
#include <QRect>
#include <QScreen>

#include <cstdint>
#include <memory>
#include <optional>

namespace lumaret {

// A screen the heads-up display can show on.
struct HUDScreen {
    // The screen's area without the desktop's panels and docks, in global
    // device-independent pixels.
    QRect visibleFrame{};
    // The toolkit's screen, when there is one behind it.
    QPointer<QScreen> screen{};
};

// Finds the screens for the heads-up display. Main thread only.
class HUDScreens {
public:
    virtual ~HUDScreens() = default;

    // The screen under the pointer; else the primary screen; else the first.
    virtual std::optional<HUDScreen> screenWithPointer() const = 0;
    // The screen showing the display with this id (the display directory's
    // ids); nothing when no screen shows it.
    virtual std::optional<HUDScreen> screen(std::uint32_t displayID) const = 0;

    // The installed finder; the toolkit's screens by default.
    static const HUDScreens& shared();
    // nullptr restores the default.
    static void install(std::shared_ptr<HUDScreens> screens);
};

// The toolkit's screens, paired with the display directory's displays.
class QtHUDScreens final : public HUDScreens {
public:
    std::optional<HUDScreen> screenWithPointer() const override;
    std::optional<HUDScreen> screen(std::uint32_t displayID) const override;

    static HUDScreen describe(QScreen& screen);
};

} // namespace lumaret
