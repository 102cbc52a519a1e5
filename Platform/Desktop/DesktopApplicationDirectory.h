/*
 * Adapts DesktopEntries to the ApplicationDirectory interface: lookups go to the entries it owns,
 * the generic icon is a fixed icon name, and now() reads the real clock.
 */
#pragma once

#include "Platform/Desktop/ApplicationDirectory.h"
#include "Platform/Desktop/DesktopEntries.h"

namespace lumaret {

// Applications as the installed .desktop entries describe them.
class DesktopApplicationDirectory final : public ApplicationDirectory {
public:
    explicit DesktopApplicationDirectory(DesktopEntries entries) : entries_(std::move(entries)) {}

    std::optional<std::string> urlForApplication(std::string_view id) override;
    AppIcon iconForFile(const std::string& path) override;
    AppIcon genericApplicationIcon() override { return {genericIconName}; }
    Clock::time_point now() override { return Clock::now(); }

    // This is the name that genericApplicationIcon returns for every caller.
    static constexpr const char* genericIconName = "application-x-executable";

private:
    DesktopEntries entries_;
};

} // namespace lumaret
