#pragma once

#include "Platform/Desktop/FrontApplicationBusRoute.h"

#include <string>

namespace lumaret {

// KDE Plasma keeps its window list from ordinary Wayland clients, but runs
// scripts: Lumaret's small script (installed with it) reports each activated
// window by calling Lumaret's service. Loaded through org.kde.kwin.Scripting
// (loadScript, then run on the script object it names) and unloaded at the end.
class KWinScriptRoute final : public FrontApplicationBusRoute {
public:
    static constexpr const char* service = "org.kde.KWin";
    static constexpr const char* scriptingPath = "/Scripting";
    static constexpr const char* scriptingInterface = "org.kde.kwin.Scripting";
    static constexpr const char* scriptInterface = "org.kde.kwin.Script";
    // The name KWin keeps the loaded script under; a copy left by a Lumaret
    // that ended without unloading it is replaced.
    static constexpr const char* pluginName = "lumaret-front-application";

    // `scriptPath`: the installed script; empty when it is not installed.
    explicit KWinScriptRoute(std::string scriptPath) : scriptPath_(std::move(scriptPath)) {}

    std::string name() const override { return "the KWin script"; }
    std::string desktopService() const override { return service; }
    std::string begin(sd_bus* bus) override;
    void end(sd_bus* bus) override;

private:
    std::string scriptPath_;
};

} // namespace lumaret
