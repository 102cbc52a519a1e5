#pragma once

#include "Platform/Desktop/ApplicationDirectory.h"

#include <map>
#include <vector>

namespace lumaret {

// Test double: installed applications and their icons as the test lists them,
// a clock the test moves, and a record of every lookup.
class FakeApplicationDirectory final : public ApplicationDirectory {
public:
    std::optional<std::string> urlForApplication(std::string_view id) override {
        urlLookups.emplace_back(id);
        const auto it = applications.find(std::string(id));
        if (it == applications.end())
            return std::nullopt;
        return it->second;
    }
    AppIcon iconForFile(const std::string& path) override {
        iconLookups.push_back(path);
        const auto it = icons.find(path);
        return it != icons.end() ? it->second : AppIcon{"file-icon"};
    }
    AppIcon genericApplicationIcon() override {
        iconLookups.emplace_back();
        return {"generic-application"};
    }
    Clock::time_point now() override { return time; }

    void advance(double seconds) {
        time += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

    std::map<std::string, std::string> applications; // id -> file
    std::map<std::string, AppIcon> icons;            // file -> icon
    std::vector<std::string> urlLookups;
    std::vector<std::string> iconLookups; // "" for the generic icon
    Clock::time_point time{};
};

} // namespace lumaret
