#pragma once

#include <string>

namespace lumaret {

// Where our shortcuts tool (lumaret-shortcuts) is: the built one while the
// program runs from its build tree, else the one beside the running program
// (an installed tree may have been moved). Never looked up in the environment
// or the PATH.
const std::string& shortcutsToolPath();

} // namespace lumaret
