/*
 * Looks the shortcuts tool up once, at the first call, and keeps that path for the process.
 */
#include "Platform/Process/ShortcutsTool.h"

#include "Platform/Process/BundledProgram.h"

namespace lumaret {

const std::string& shortcutsToolPath() {
    static const std::string path = bundledProgramPath("lumaret-shortcuts");
    return path;
}

} // namespace lumaret
