#pragma once

#include "Platform/Desktop/AppIcon.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

// Where installed applications are and what they look like: their .desktop
// entries. Main thread only. Tests install a FakeApplicationDirectory.
class ApplicationDirectory {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~ApplicationDirectory() = default;

    // The file of the application with that id; nothing when none is installed.
    virtual std::optional<std::string> urlForApplication(std::string_view id) = 0;
    // The icon of the application whose file is at `path`.
    virtual AppIcon iconForFile(const std::string& path) = 0;
    // The icon of an application in general.
    virtual AppIcon genericApplicationIcon() = 0;
    // The clock by which lookups age.
    virtual Clock::time_point now() = 0;

    static ApplicationDirectory& shared();
    static void install(std::shared_ptr<ApplicationDirectory> directory);
};

} // namespace lumaret
