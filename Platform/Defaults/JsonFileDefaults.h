#pragma once

#include "Platform/Defaults/UserDefaults.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>

namespace lumaret {

// The defaults as one JSON file. Bools and strings are stored as JSON values,
// data as {"$data": "<base64>"}, JSON values as themselves; a value of any
// other shape (written by a later version, or by hand) is offered as a JSON
// value and written back unchanged. The file is read once; every change
// rewrites it atomically (an unnamed temporary file, fsync, then linked and
// renamed into place), through a symbolic link to the link's target. A file
// that cannot be read or parsed, or that is larger or nested deeper than any
// defaults file would be, is renamed with a ".corrupt" suffix (and logged)
// before the first write; one with a name written more than once, in any of
// its objects, is copied there before the first write, which keeps only one
// of each. A file whose bytes a copy already holds is not kept again. The file is indented, or
// compact where indented it would pass the size it may have; a change that would make it larger
// still is refused.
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
    // Writes the value as JSON to "<file>.<key>.corrupt" (".1", ".2"... when
    // taken) beside the file, unless a copy there already holds it; only for
    // keys of letters and digits.
    bool keepAside(const std::string& key) override;

    const std::filesystem::path& path() const { return file_; }

private:
    void loadLocked();
    bool writeLocked();
    // Renames the unreadable file to "<file>.corrupt" (".N"...).
    bool keepUnreadableLocked(const std::filesystem::path& target,
                              const std::filesystem::path& folder);
    // Copies the file as it is on disk to "<file>.corrupt" (".N"...).
    bool keepRepeatedNamesLocked(const std::filesystem::path& target,
                                 const std::filesystem::path& folder);

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, DefaultsValue> values_;
    bool corrupt_ = false; // the file on disk could not be parsed and is not yet kept aside
    // The file on disk has a name written twice (in any object) and is not yet copied aside.
    bool repeatedNames_ = false;
};

} // namespace lumaret
