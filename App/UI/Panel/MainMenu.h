#pragma once

#include <QMenuBar>

#include <functional>
#include <memory>

namespace lumaret {

// The menu bar of the panel's window: the application menu ("Settings…",
// "Quit Lumaret") and the Edit menu.
struct MainMenu {
    static std::unique_ptr<QMenuBar> make(std::function<void()> settings);
};

} // namespace lumaret
