#pragma once

#include "Platform/Defaults/UserDefaults.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>

namespace lumaret {

// The defaults as one JSON file. Bools and strings are stored as JSON values,
// data as {"$data": "<base64>"}; values of any other kind (written by a later
// version, or by hand) are not offered but kept and written back unchanged.
// The file is read once; every change rewrites it atomically (an unnamed
// temporary file, fsync, then linked and renamed into place). A file that
// cannot be read or parsed, or that is larger or nested deeper than any
// defaults file would be, is renamed with a ".corrupt" suffix (and logged)
// before the first write.
class JsonFileDefaults final : public UserDefaults {
public:
    // Beyond these a file is unreadable.
    static constexpr std::size_t largestFile = 4 * 1024 * 1024;
    static constexpr int deepestNesting = 64;

    explicit JsonFileDefaults(std::filesystem::path file);

    // $XDG_CONFIG_HOME/lumaret/defaults.json, falling back to ~/.config.
    static std::filesystem::path defaultPath();

    std::optional<DefaultsValue> object(const std::string& key) const override;
    bool set(const std::string& key, DefaultsValue value) override;
    bool remove(const std::string& key) override;

    const std::filesystem::path& path() const { return file_; }

private:
    void loadLocked();
    bool writeLocked();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, DefaultsValue> values_;
    std::map<std::string, nlohmann::json> unknown_; // kept as read, written back as is
    bool corrupt_ = false; // the file on disk could not be parsed and is not yet kept aside
};

} // namespace lumaret
