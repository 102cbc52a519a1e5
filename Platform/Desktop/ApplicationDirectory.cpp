/*
 * Keeps the process-wide application directory: an installed one or, on first use, a
 * DesktopApplicationDirectory built from the data folders named in the environment. That directory
 * maps an id to its .desktop file and reads an icon from the entry.
 */
#include "Platform/Desktop/ApplicationDirectory.h"

#include "Platform/Desktop/DesktopApplicationDirectory.h"

#include <mutex>

namespace lumaret {

namespace {

std::mutex directoryMutex;

std::shared_ptr<ApplicationDirectory>& installedDirectory() {
    static std::shared_ptr<ApplicationDirectory> directory;
    return directory;
}

} // namespace

ApplicationDirectory& ApplicationDirectory::shared() {
    std::lock_guard lock(directoryMutex);
    auto& directory = installedDirectory();
    // Created under the lock, so there is only ever one default directory.
    if (!directory)
        directory = std::make_shared<DesktopApplicationDirectory>(
            DesktopEntries(DesktopEntries::dataFoldersFromEnvironment()));
    return *directory;
}

void ApplicationDirectory::install(std::shared_ptr<ApplicationDirectory> directory) {
    std::lock_guard lock(directoryMutex);
    installedDirectory() = std::move(directory);
}

std::optional<std::string> DesktopApplicationDirectory::urlForApplication(std::string_view id) {
    return entries_.pathForID(id);
}

AppIcon DesktopApplicationDirectory::iconForFile(const std::string& path) {
    const auto entry = DesktopEntry::read(path);
    // An unreadable entry, or one with an empty icon, gives the generic icon.
    if (!entry || entry->icon.empty())
        return genericApplicationIcon();
    return {entry->icon};
}

} // namespace lumaret
