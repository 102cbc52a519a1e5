#pragma once

#include "Platform/Appearance/Appearance.h"

class QWidget;

namespace lumaret {

// What a panel view reads from its surroundings when it paints or lays out,
// never in its constructor: the appearance, and the two values the panel root
// sets for its whole page stack as dynamic properties that are found up the
// parent chain: whether the panel is drawn on glass (default false) and the
// fade of glass islands (default 1).
struct PanelEnvironment {
    PanelEnvironment() = delete;

    static constexpr const char* glassProperty = "panelGlass";
    static constexpr const char* fadeProperty = "panelFade";

    static bool glass(const QWidget* widget);
    static double fade(const QWidget* widget);
    static Appearance appearance();

    // Set the value on `root` and let every widget under it lay out and paint
    // again, since what they draw may depend on it.
    static void setGlass(QWidget* root, bool glass);
    static void setFade(QWidget* root, double fade);
};

} // namespace lumaret
