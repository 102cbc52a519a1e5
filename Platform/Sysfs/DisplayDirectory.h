#pragma once

#include "Platform/Sysfs/DrmConnectors.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumaret {

// A connected display with the id the process knows it by.
struct OnlineDisplay {
    std::uint32_t id = 0;
    DrmConnector connector{};

    bool operator==(const OnlineDisplay&) const = default;
};

// The online displays, from the DRM connectors under the sysfs root. Each
// connector keeps one id (from 1 up, never 0) for the life of the directory,
// across unplugging and plugging again, so cached levels and write counters
// stay with their monitor. Safe from any thread.
class DisplayDirectory {
public:
    // Connected, switched-on connectors in natural name order.
    std::vector<OnlineDisplay> onlineDisplays();
    // The display with that id, read afresh; nothing when it is gone.
    std::optional<OnlineDisplay> display(std::uint32_t id);
    // The id of a connector name, handed out on first sight.
    std::uint32_t idFor(const std::string& connectorName);

    // The process's directory; tests install a fresh one.
    static std::shared_ptr<DisplayDirectory> shared();
    // nullptr gives the next call of shared() a fresh directory.
    static void setShared(std::shared_ptr<DisplayDirectory> directory);

private:
    std::optional<std::string> nameFor(std::uint32_t id);

    std::mutex mutex_;
    std::map<std::string, std::uint32_t> ids_;
    std::uint32_t next_ = 1;
};

} // namespace lumaret
