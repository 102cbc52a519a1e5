#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret {

// The keys of a .desktop file that tell what an application is called and
// looks like.
struct DesktopEntry {
    // Longest values kept, in bytes (cut at a character): an entry's values
    // end up in menus and in the settings record.
    static constexpr std::size_t longestName = 256;
    static constexpr std::size_t longestIcon = 4096;

    std::string name;
    std::string icon;
    std::string startupWMClass;
    // Kept out of the menus (NoDisplay=true): not offered for choosing.
    bool noDisplay = false;

    bool operator==(const DesktopEntry&) const = default;

    // The [Desktop Entry] group of `text`; nothing when it has none, is not an
    // application, or is marked hidden (a deleted entry).
    static std::optional<DesktopEntry> parse(std::string_view text);
    static std::optional<DesktopEntry> read(const std::string& path);
};

// The installed .desktop entries under the data folders' "applications"
// subfolders, earlier folders first. An entry's id is its path below
// "applications" with "/" as "-" and without ".desktop".
class DesktopEntries {
public:
    explicit DesktopEntries(std::vector<std::string> dataFolders);
    // $XDG_DATA_HOME (or ~/.local/share), then $XDG_DATA_DIRS (or
    // /usr/local/share:/usr/share); relative folders are ignored.
    static std::vector<std::string> dataFoldersFromEnvironment();

    // The file of the entry with that id (exact, else ignoring ASCII case).
    std::optional<std::string> pathForID(std::string_view id) const;
    // The id of the entry of a running application known by `applicationID`
    // (an application id or a window class): the entry of that id, else the
    // entry whose StartupWMClass is that name; the name itself when none is.
    std::string identifierForApplication(std::string_view applicationID) const;

    // An installed application as the menus show it.
    struct Installed {
        std::string id;
        std::string path;
        DesktopEntry entry;
    };
    // Every entry the menus show: applications with a name, not hidden and
    // not kept out of the menus; an earlier folder's entry hides a later one
    // of the same id.
    std::vector<Installed> applications() const;

private:
    struct File {
        std::string id;
        std::string path;
    };
    std::vector<File> files() const;

    std::vector<std::string> dataFolders_;
};

} // namespace lumaret
