#pragma once

#include <string>

namespace lumaret {

// Where our shortcuts tool (lumaret-shortcuts) is installed: fixed when the
// application is built, never looked up in the environment or the PATH.
const std::string& shortcutsToolPath();

} // namespace lumaret
