#pragma once

#include <QString>

namespace lumaret {

// The canonical path of `name` (relative, such as "help/input-access.html")
// in the application's data folder: the installed one found relative to the
// running program, or, in a build tree inside the repository, the repository's data
// folder. Empty when the file is in none of them.
QString installedDataFile(const QString& name);

// The application icon's PNG of exactly `pixels` square among the hicolor
// sizes the build renders: the installed one found relative to the running
// program (or to `programFolder`), or the build tree's. Empty when neither
// holds that size.
QString installedIconFile(int pixels);
QString installedIconFile(int pixels, const QString& programFolder);

} // namespace lumaret
