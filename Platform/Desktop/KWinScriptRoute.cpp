/*
 * Drives KWin's scripting service over the session bus. Any script loaded under pluginName is
 * unloaded first, then the installed script is loaded under that name, and the script object named
 * by the id KWin returns is told to run. end unloads by the same name, and each failure becomes a
 * short reason for the log.
 */
#include "Platform/Desktop/KWinScriptRoute.h"

#include "Platform/Desktop/SdBus.h"

namespace lumaret {

namespace {

// The answer is not looked at, so this also serves when nothing is loaded under the name.
void unload(sd_bus* bus) {
    const sdbus::Message message =
        sdbus::newCall(bus, KWinScriptRoute::service, KWinScriptRoute::scriptingPath,
                       KWinScriptRoute::scriptingInterface, "unloadScript");
    if (message && sd_bus_message_append(message.get(), "s", KWinScriptRoute::pluginName) >= 0)
        sdbus::call(bus, message.get());
}

// True only when KWin answered the run call without an error.
bool run(sd_bus* bus, const std::string& path) {
    const sdbus::Message message = sdbus::newCall(bus, KWinScriptRoute::service, path.c_str(),
                                                  KWinScriptRoute::scriptInterface, "run");
    return message && sdbus::call(bus, message.get()) != nullptr;
}

} // namespace

std::string KWinScriptRoute::begin(sd_bus* bus) {
    if (scriptPath_.empty())
        return "its script is not installed";
    if (!sdbus::hasOwner(bus, service))
        return "KWin is not on the session bus";
    // Clears a copy left loaded under pluginName before loadScript meets the name already taken.
    unload(bus);
    const sdbus::Message load =
        sdbus::newCall(bus, service, scriptingPath, scriptingInterface, "loadScript");
    if (!load || sd_bus_message_append(load.get(), "ss", scriptPath_.c_str(), pluginName) < 0)
        return "the call could not be made";
    const sdbus::Message loaded = sdbus::call(bus, load.get());
    std::int32_t id = -1;
    // A negative id counts as a failure as well.
    if (!loaded || sd_bus_message_read(loaded.get(), "i", &id) < 0 || id < 0)
        return "KWin did not load the script";
    // KWin 5.27 names the script object /Scripting/Script<id>; older ones /<id>.
    const std::string number = std::to_string(id);
    // Both object paths are tried in order; id 3 gives /Scripting/Script3, then /3.
    if (!run(bus, std::string(scriptingPath) + "/Script" + number) && !run(bus, "/" + number)) {
        // A loaded script that will not run is unloaded, so nothing stays under the name.
        unload(bus);
        return "KWin did not run the script";
    }
    return {};
}

void KWinScriptRoute::end(sd_bus* bus) {
    unload(bus);
}

} // namespace lumaret
