/*
 * Resolves an application identifier to its installed file and icon through the shared
 * ApplicationDirectory, caching file lookups for urlLifetime seconds by the directory's clock and
 * icons by file path for the life of the process.
 */
#include "App/System/AppInfo.h"

#include "Platform/Desktop/ApplicationDirectory.h"

#include <chrono>
#include <map>

namespace lumaret {

namespace {

struct Lookup {
    std::optional<std::string> url;
    ApplicationDirectory::Clock::time_point at;
};

// Main thread only, like everything of AppInfo.
std::map<std::string, Lookup, std::less<>>& urls() {
    static std::map<std::string, Lookup, std::less<>> cache;
    return cache;
}

std::map<std::string, AppIcon, std::less<>>& icons() {
    static std::map<std::string, AppIcon, std::less<>> cache;
    return cache;
}

} // namespace

std::optional<std::string> AppInfo::url(std::string_view bundleID) {
    ApplicationDirectory& directory = ApplicationDirectory::shared();
    const auto now = directory.now();
    const auto lifetime = std::chrono::duration<double>(urlLifetime);
    // An entry older than the lifetime falls through to a new lookup; misses are cached too, so an
    // uninstalled identifier is asked again only after 30 s.
    if (const auto it = urls().find(bundleID); it != urls().end() && now - it->second.at < lifetime)
        return it->second.url;
    auto found = directory.urlForApplication(bundleID);
    urls().insert_or_assign(std::string(bundleID), Lookup{found, now});
    return found;
}

AppIcon AppInfo::icon(std::string_view bundleID) {
    // A missing application maps to the empty path, so the generic icon is cached once under that
    // key.
    const std::string path = url(bundleID).value_or("");
    if (const auto it = icons().find(path); it != icons().end())
        return it->second;
    ApplicationDirectory& directory = ApplicationDirectory::shared();
    AppIcon image = path.empty() ? directory.genericApplicationIcon() : directory.iconForFile(path);
    icons().insert_or_assign(path, image);
    return image;
}

void AppInfo::resetForTesting() {
    urls().clear();
    icons().clear();
}

} // namespace lumaret
