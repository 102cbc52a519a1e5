#include "Platform/Process/ShortcutsTool.h"

namespace lumaret {

const std::string& shortcutsToolPath() {
    static const std::string path = LUMARET_SHORTCUTS_TOOL_PATH;
    return path;
}

} // namespace lumaret
