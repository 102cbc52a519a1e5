#pragma once

#include "Platform/Defaults/UserDefaults.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace lumaret {

// The defaults as one JSON file. Bools and strings are stored as JSON values,
// data as {"$data": "<base64>"}. The file is read once; every change rewrites it
// atomically (temporary file, fsync, rename). A file that cannot be parsed is
// renamed with a ".corrupt" suffix (and logged) before the first write.
class JsonFileDefaults final : public UserDefaults {
public:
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
    bool corrupt_ = false; // the file on disk could not be parsed and is not yet kept aside
};

} // namespace lumaret
