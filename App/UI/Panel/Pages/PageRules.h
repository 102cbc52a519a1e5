#pragma once

#include "App/InputAccessState.h"
#include "Kit/Drawing/PadRegion.h"
#include "Kit/Gesture/Actions.h"
#include "Kit/LumaretSettings.h"
#include "Kit/Touch/TouchpadStatus.h"
#include "Platform/Input/UinputAccess.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

class Preferences;

// The region whose row the pointer is over. Rows report entering and leaving;
// the enter of the next row may arrive before the leave of the last one, so a
// leave clears the region only while it still is that row's.
struct RowHover {
    static std::optional<PadRegion> next(const std::optional<PadRegion>& current, PadRegion region,
                                         bool entering);
};

// What the main page shows and writes, without its widgets.
struct MainPageRules {
    static constexpr std::array<Edge, 4> edgeOrder{Edge::right, Edge::left, Edge::bottom,
                                                   Edge::top};
    static constexpr std::array<Corner, 4> cornerOrder{Corner::topLeft, Corner::topRight,
                                                       Corner::bottomLeft, Corner::bottomRight};

    static constexpr std::string_view accessibilityText =
        "Most edges need input access to press their keys.";
    static constexpr std::string_view moduleText =
        "Most edges need the uinput module to press their keys.";
    // The permission strip's text for the virtual keyboard's state.
    static std::string_view stripText(UinputAccess keyboard) {
        return keyboard == UinputAccess::missing ? moduleText : accessibilityText;
    }

    // A missing entry counts as none.
    static SlideAction current(const ActionLayout& layout, Edge edge);
    static CornerAction current(const ActionLayout& layout, Corner corner);
    static bool assigned(const ActionLayout& layout, Edge edge) {
        return current(layout, edge) != SlideAction::none;
    }
    static bool assigned(const ActionLayout& layout, Corner corner) {
        return current(layout, corner) != CornerAction::none;
    }

    // The record after a choice; none is stored as an entry, not removed.
    static LumaretSettings choosing(LumaretSettings settings, Edge edge, SlideAction action);
    static LumaretSettings choosing(LumaretSettings settings, Corner corner, CornerAction action);

    // The header's subtitle: On, Paused, or, while on, why no touchpad is
    // read, else why no key can be pressed.
    static std::string_view subtitle(bool on, const TouchpadStatus& touchpads = {},
                                     UinputAccess keyboard = UinputAccess::writable) {
        if (on && !touchpads.isReading())
            return touchpads.headline();
        if (on && keyboard != UinputAccess::writable)
            return InputAccessState::keyboardHeadline(keyboard);
        return on ? "On" : "Paused";
    }
    // The same in the room of the panel's header: the keyboard's reason
    // without its mend, which the header's tooltip, subtitle(), gives.
    static std::string_view headerSubtitle(bool on, const TouchpadStatus& touchpads = {},
                                           UinputAccess keyboard = UinputAccess::writable) {
        if (on && touchpads.isReading() && keyboard != UinputAccess::writable)
            return InputAccessState::keyboardShortHeadline(keyboard);
        return subtitle(on, touchpads, keyboard);
    }
};

// The feel page's two mapped controls: the speed slider, whose integer
// positions cover the speed range with both ends exact, and the strength
// slider, whose positions are the strengths in order.
struct FeelPageRules {
    // Positions of the speed slider: fine enough to feel continuous.
    static constexpr int speedSteps = 2100;

    static double speedForPosition(int position);
    static int positionForSpeed(double speed);

    static double strengthIndex(const LumaretSettings& settings);
    // The strength a slider value selects: rounded half away from zero, then
    // clamped to the strengths there are.
    static HapticStrength strengthFor(double value);

    // How the preview tick reaches the pad; the desktops have no haptic
    // feedback of their own, so the fallback does nothing unless set.
    struct Preview {
        std::function<bool(std::int32_t, std::optional<std::uint64_t>)> actuate;
        std::function<void()> levelChange;
    };
    static Preview& preview();
    static void resetPreviewForTesting();

    // The strength setter: writes the strength and plays its tick (the ids of
    // Haptics::actuation), or does nothing when the strength is already stored.
    static void setStrengthIndex(Preferences& prefs, double value);
};

// The general page's restore rule.
struct GeneralPageRules {
    static constexpr std::string_view confirmTitle = "Restore default settings?";
    static constexpr std::string_view confirmMessage =
        "Every edge, corner, app and setting goes back to how it started. Open at login and "
        "input access stay as they are.";
    static constexpr std::string_view confirmButton = "Restore";

    static bool canRestore(const LumaretSettings& settings) {
        return !(settings == LumaretSettings());
    }
};

// What the about page reads of the build.
struct AboutInfo {
    // "short (build)", "?" for a part that is missing.
    static std::string version(const std::optional<std::string>& shortVersion,
                               const std::optional<std::string>& build);
    // This build's version line.
    static std::string version();
    // The compiled-in rights line; nothing when the build gives none.
    static std::optional<std::string> rights();
    // The notices file installed with the application; nothing when absent.
    static std::optional<std::string> noticesPath();
};

} // namespace lumaret
