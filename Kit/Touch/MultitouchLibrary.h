#pragma once

#include <functional>

namespace lumaret {

// Finds an entry point of the multitouch library by name; nullptr when missing.
using SymbolLookup = std::function<void*(const char* name)>;

// The path of the multitouch library: the built library while the Kit itself
// runs from its build tree, otherwise the one in the folder the Kit was loaded
// from (the installed tree may have been moved). Never taken from the
// environment.
const char* multitouchLibraryPath();

// Opens the library at `path` with immediate binding and sends its own messages
// to Log::touch(); nullptr when it cannot be opened. Handles are never closed.
void* openMultitouchLibrary(const char* path);

// The entry points of an opened library (none for a null handle).
SymbolLookup symbolsOf(void* handle);

} // namespace lumaret
