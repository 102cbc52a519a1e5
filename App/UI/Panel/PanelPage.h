#pragma once

namespace lumaret {

// The pages of the settings panel.
enum class PanelPage { main, apps, area, feel, general, about };

} // namespace lumaret
