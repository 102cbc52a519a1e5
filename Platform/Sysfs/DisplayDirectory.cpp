/*
 * Gives each DRM connector name its own number and looks displays up by that number.
 * onlineDisplays numbers every connected connector, and display turns a number back into a name
 * and reads that connector again. Within one directory numbers are never removed, so a display
 * that disconnects and returns keeps its number.
 */
#include "Platform/Sysfs/DisplayDirectory.h"

#include "Platform/Sysfs/SysfsRoot.h"

namespace lumaret {

std::vector<OnlineDisplay> DisplayDirectory::onlineDisplays() {
    std::vector<OnlineDisplay> displays;
    for (auto& connector : DrmConnectors::connected(sysfsRoot())) {
        // Taken before the move on the next line empties the name.
        const std::uint32_t id = idFor(connector.name);
        displays.push_back({id, std::move(connector)});
    }
    return displays;
}

std::optional<OnlineDisplay> DisplayDirectory::display(std::uint32_t id) {
    const auto name = nameFor(id);
    if (!name)
        return std::nullopt;
    auto connector = DrmConnectors::connected(sysfsRoot(), *name);
    if (!connector)
        return std::nullopt;
    return OnlineDisplay{id, std::move(*connector)};
}

std::uint32_t DisplayDirectory::idFor(const std::string& connectorName) {
    std::lock_guard lock(mutex_);
    // try_emplace leaves an existing entry untouched, so next_ advances only for a name not seen
    // before.
    const auto [entry, added] = ids_.try_emplace(connectorName, next_);
    if (added)
        ++next_;
    return entry->second;
}

std::optional<std::string> DisplayDirectory::nameFor(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    // A linear scan over every known name; the first entry holding this number wins.
    for (const auto& [name, known] : ids_) {
        if (known == id)
            return name;
    }
    return std::nullopt;
}

namespace {
std::mutex sharedMutex;
std::shared_ptr<DisplayDirectory>& installed() {
    static std::shared_ptr<DisplayDirectory> directory;
    return directory;
}
} // namespace

std::shared_ptr<DisplayDirectory> DisplayDirectory::shared() {
    std::lock_guard lock(sharedMutex);
    auto& directory = installed();
    if (!directory)
        directory = std::make_shared<DisplayDirectory>();
    return directory;
}

void DisplayDirectory::setShared(std::shared_ptr<DisplayDirectory> directory) {
    std::lock_guard lock(sharedMutex);
    installed() = std::move(directory);
}

} // namespace lumaret
