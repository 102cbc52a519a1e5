#pragma once

#include <string>

namespace lumaret {

// Where one of the small programs that ship with Lumaret (such as
// "lumaret-shortcuts") is: the built one while the running program runs from
// its build tree, else the one beside the running program (an installed tree
// may have been moved). Never looked up in the environment or the PATH.
std::string bundledProgramPath(const std::string& name);

} // namespace lumaret
