/*
 * Finds installed .desktop files under the data folders and reads the few keys the menus need.
 * files() walks each folder's applications tree in folder order and keeps the first file for each
 * id. pathForID, applications and identifierForApplication rescan the disk on every call, with no
 * cache. The last two parse entries through DesktopEntry::read, which reads a bounded regular file
 * and passes its text to parse.
 */
#include "Platform/Desktop/DesktopEntries.h"

#include "Kit/Text/UTF8.h"
#include "Platform/Files/RegularFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

namespace lumaret {

namespace {

constexpr std::string_view suffix = ".desktop";
// A .desktop file is a few kilobytes; anything far larger is not one.
constexpr std::size_t largestEntry = 256 * 1024;

// Folds ASCII only: bytes outside A-Z, including UTF-8 bytes, must match exactly. So "Firefox"
// equals "firefox", but no other letters are folded.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// Also drops a trailing carriage return, so CRLF files parse like LF ones.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A backslash before any other character keeps only that character, so a doubled backslash yields
// one and "\;" yields ";". A lone backslash at the end is kept as it is.
std::string unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += value[i];
            break;
        }
    }
    return out;
}

// The loop stops once the text passes largestEntry, so it reads at most one buffer beyond it. Such
// a file yields nothing, as does a read error.
std::optional<std::string> readSmallFile(const std::string& path) {
    // Only a regular file: a FIFO among the entries must not hold the reader up.
    const int fd = files::openRegular(path.c_str(), O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= largestEntry)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    if (n < 0 || text.size() > largestEntry)
        return std::nullopt;
    return text;
}

} // namespace

// Only keys after a "[Desktop Entry]" header count, and any other header ends the group until that
// header appears again. A repeated key keeps its last value. Example: "Type=Application" then
// "Hidden=true" gives nothing.
std::optional<DesktopEntry> DesktopEntry::parse(std::string_view text) {
    DesktopEntry entry;
    bool inGroup = false;
    bool seenGroup = false;
    bool application = false;
    bool hidden = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            seenGroup = seenGroup || inGroup;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        // The key and the value are trimmed around '=', so "Name = Foo" gives the name "Foo".
        // Localized keys such as "Name[de]" match no branch and are ignored.
        const std::string value = unescaped(trimmed(line.substr(equals + 1)));
        if (key == "Name")
            entry.name = boundedUTF8(displayableText(value), DesktopEntry::longestName);
        else if (key == "Icon")
            entry.icon = boundedUTF8(value, DesktopEntry::longestIcon);
        else if (key == "StartupWMClass")
            entry.startupWMClass = boundedUTF8(value, DesktopEntry::longestName);
        else if (key == "Type")
            application = value == "Application";
        else if (key == "Hidden")
            hidden = value == "true";
        else if (key == "NoDisplay")
            entry.noDisplay = value == "true";
    }
    if (!seenGroup || !application || hidden)
        return std::nullopt;
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const std::string& path) {
    const auto text = readSmallFile(path);
    if (!text)
        return std::nullopt;
    return parse(*text);
}

DesktopEntries::DesktopEntries(std::vector<std::string> dataFolders)
    : dataFolders_(std::move(dataFolders)) {}

// Example: XDG_DATA_DIRS="/opt/share::rel:/usr/share" adds /opt/share and /usr/share. A relative
// XDG_DATA_HOME still falls back to HOME.
std::vector<std::string> DesktopEntries::dataFoldersFromEnvironment() {
    std::vector<std::string> folders;
    const auto absolute = [](const char* s) {
        return s != nullptr && s[0] == '/';
    };
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (absolute(dataHome))
        folders.emplace_back(dataHome);
    else if (absolute(home))
        folders.push_back(std::string(home) + "/.local/share");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view list =
        dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view folder = list.substr(0, colon);
        if (!folder.empty() && folder.front() == '/')
            folders.emplace_back(folder);
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    return folders;
}

std::vector<DesktopEntries::File> DesktopEntries::files() const {
    namespace fs = std::filesystem;
    std::vector<File> out;
    std::set<std::string> seen;
    for (const auto& folder : dataFolders_) {
        const fs::path applications = fs::path(folder) / "applications";
        std::error_code error;
        // A missing applications folder, or any iteration error, ends that folder's scan quietly
        // and moves on to the next folder.
        fs::recursive_directory_iterator it(applications, error), end;
        for (; !error && it != end; it.increment(error)) {
            const fs::path& path = it->path();
            const std::string file = path.filename().string();
            if (file.size() <= suffix.size() || !file.ends_with(suffix))
                continue;
            // Example: <folder>/applications/kde/org.foo.desktop gets the id "kde-org.foo".
            std::string id = path.lexically_relative(applications).string();
            id.resize(id.size() - suffix.size());
            std::replace(id.begin(), id.end(), '/', '-');
            // An entry in an earlier folder hides one of the same id later on.
            if (seen.insert(id).second)
                out.push_back({std::move(id), path.string()});
        }
    }
    return out;
}

// Case-folded matches are tried only when no exact match exists anywhere. So an exact id in a
// later folder beats a case-folded one in an earlier folder.
std::optional<std::string> DesktopEntries::pathForID(std::string_view id) const {
    if (id.empty())
        return std::nullopt;
    const auto all = files();
    for (const auto& file : all)
        if (file.id == id)
            return file.path;
    for (const auto& file : all)
        if (equalsIgnoringCase(file.id, id))
            return file.path;
    return std::nullopt;
}

std::vector<DesktopEntries::Installed> DesktopEntries::applications() const {
    std::vector<Installed> out;
    for (const auto& file : files()) {
        auto entry = DesktopEntry::read(file.path);
        if (entry && !entry->noDisplay && !entry->name.empty())
            out.push_back({file.id, file.path, std::move(*entry)});
    }
    return out;
}

// Three passes over one scan: the exact id, then the case-folded id, then each entry's
// StartupWMClass. The last pass may read every installed entry file. When nothing matches, the
// name comes back unchanged, so the result is empty only for empty input.
std::string DesktopEntries::identifierForApplication(std::string_view applicationID) const {
    if (applicationID.empty())
        return {};
    const auto all = files();
    for (const auto& file : all)
        if (file.id == applicationID)
            return file.id;
    for (const auto& file : all)
        if (equalsIgnoringCase(file.id, applicationID))
            return file.id;
    for (const auto& file : all) {
        const auto entry = DesktopEntry::read(file.path);
        if (entry && !entry->startupWMClass.empty() &&
            equalsIgnoringCase(entry->startupWMClass, applicationID))
            return file.id;
    }
    return std::string(applicationID);
}

} // namespace lumaret
