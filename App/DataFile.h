#pragma once

#include <QString>

namespace lumaret {

// The canonical path of `name` (relative, such as "help/input-access.html")
// in the application's data folder: the installed one found relative to the
// running program, or, in a build tree inside the repository, the repository's data
// folder. Empty when the file is in none of them.
QString installedDataFile(const QString& name);

} // namespace lumaret
