/*
 * Lists the display connectors under <root>/class/drm that have a monitor attached and are not
 * switched off. connected() sorts the folder names naturally, then readConnector filters each name
 * through typeOf, the virtual-type check and the status and enabled attributes before filling a
 * DrmConnector. adaptersOf collects adapter names from the ddc link and the connector's
 * subfolders. Every read goes through the sysfs helpers, so a missing or unreadable file counts as
 * an absent attribute, not an error.
 */
#include "Platform/Sysfs/DrmConnectors.h"

#include "Platform/I2C/I2CAdapters.h"
#include "Platform/Sysfs/SysfsFiles.h"

#include <algorithm>

namespace lumaret {

namespace {

// Empty text is refused, so "card-DP-1" (no card number) is not a connector name.
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string drmFolder(const std::string& root) {
    return root + "/class/drm";
}

std::vector<std::string> adaptersOf(const std::string& folder) {
    std::vector<std::string> adapters;
    if (const auto ddc = sysfs::linkName(folder + "/ddc"); ddc && I2CAdapters::isAdapterName(*ddc))
        adapters.push_back(*ddc);
    std::vector<std::string> children;
    for (const auto& entry : sysfs::entries(folder)) {
        if (I2CAdapters::isAdapterName(entry) &&
            std::find(adapters.begin(), adapters.end(), entry) == adapters.end())
            children.push_back(entry);
    }
    // entries() sorts by plain bytes, so the children are sorted again here to put 2 before 10.
    std::sort(children.begin(), children.end(), sysfs::naturalLess);
    adapters.insert(adapters.end(), children.begin(), children.end());
    return adapters;
}

std::optional<DrmConnector> readConnector(const std::string& root, const std::string& name) {
    const auto type = DrmConnectors::typeOf(name);
    if (!type || DrmConnectors::isVirtualType(*type))
        return std::nullopt;
    const std::string folder = drmFolder(root) + "/" + name;
    // A missing status file reads as nothing, which is not "connected", so the connector is left
    // out; readText has already trimmed the trailing newline.
    if (sysfs::readText(folder + "/status") != "connected")
        return std::nullopt;
    // Kernels without the attribute have no way to switch a connector off.
    if (sysfs::readText(folder + "/enabled") == "disabled")
        return std::nullopt;
    DrmConnector connector;
    connector.name = name;
    connector.type = *type;
    connector.builtIn = DrmConnectors::isBuiltInType(*type);
    // A connector without a readable edid still counts, with empty bytes.
    connector.edid = sysfs::readBytes(folder + "/edid").value_or(std::vector<std::uint8_t>{});
    connector.adapters = adaptersOf(folder);
    return connector;
}

} // namespace

// Cuts at the first dash only; a name with no dash comes back whole.
std::string DrmConnector::shortName() const {
    const auto dash = name.find('-');
    return dash == std::string::npos ? name : name.substr(dash + 1);
}

std::optional<std::string> DrmConnectors::typeOf(std::string_view name) {
    if (!name.starts_with("card"))
        return std::nullopt;
    const auto firstDash = name.find('-');
    const auto lastDash = name.rfind('-');
    // Example "card0-HDMI-A-1": the first dash is at 5 and the last at 12, the card number is "0"
    // and the index "1", and the type is the six characters between them, "HDMI-A". "card0-eDP"
    // has both dashes at 5 and is refused.
    if (firstDash == std::string_view::npos || lastDash <= firstDash + 1)
        return std::nullopt;
    if (!allDigits(name.substr(4, firstDash - 4)) || !allDigits(name.substr(lastDash + 1)))
        return std::nullopt;
    return std::string(name.substr(firstDash + 1, lastDash - firstDash - 1));
}

bool DrmConnectors::isBuiltInType(std::string_view type) {
    return type == "eDP" || type == "LVDS" || type == "DSI";
}

bool DrmConnectors::isVirtualType(std::string_view type) {
    return type == "Virtual" || type == "Writeback";
}

std::vector<DrmConnector> DrmConnectors::connected(const std::string& sysfsRoot) {
    std::vector<std::string> names = sysfs::entries(drmFolder(sysfsRoot));
    std::sort(names.begin(), names.end(), sysfs::naturalLess);
    std::vector<DrmConnector> connectors;
    for (const auto& name : names) {
        if (auto connector = readConnector(sysfsRoot, name))
            connectors.push_back(std::move(*connector));
    }
    return connectors;
}

std::optional<DrmConnector> DrmConnectors::connected(const std::string& sysfsRoot,
                                                     const std::string& name) {
    // Without a slash the name can only be a single entry of class/drm, and readConnector still
    // requires the card prefix.
    if (name.find('/') != std::string::npos)
        return std::nullopt;
    return readConnector(sysfsRoot, name);
}

} // namespace lumaret
