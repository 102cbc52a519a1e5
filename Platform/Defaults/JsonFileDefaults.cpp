#include "Platform/Defaults/JsonFileDefaults.h"

#include "Kit/Coding/JsonMembers.h"
#include "Kit/Log.h"
#include "Kit/Text/UTF8.h"
#include "Platform/Defaults/AsideCopies.h"
#include "Platform/Defaults/Base64.h"
#include "Platform/Files/RegularFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumaret {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* dataMember = "$data";

std::string errorText(int error) {
    return std::error_code(error, std::system_category()).message();
}

void logFailure(std::string_view step, int error) {
    Log::app().error("defaults not saved: %{public}s failed: %{public}s", std::string(step),
                     errorText(error));
}

std::optional<fs::path> homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0')
        return fs::path(home);
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir != nullptr && *found->pw_dir != '\0')
        return fs::path(found->pw_dir);
    return std::nullopt;
}

// Reads the whole file, refusing anything that is not a regular file or is
// larger than `limit`. Nothing and errno == ENOENT when there is no file;
// EFBIG when it is too large; EINVAL when it is not a regular file.
std::optional<std::string> readFile(const fs::path& file, std::size_t limit, int& error) {
    auto text = files::readRegular(file.c_str(), limit);
    error = text ? 0 : errno;
    return text;
}

// The deepest nesting of arrays and objects in JSON text, counted without
// parsing (brackets inside strings do not count). Stops counting past `limit`.
int nestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Temporary files of ours are named after the file, ".tmp." and six letters.
bool isTemporaryName(std::string_view name, std::string_view file) {
    const std::string prefix = std::string(file) + ".tmp.";
    if (!name.starts_with(prefix) || name.size() != prefix.size() + 6)
        return false;
    return std::all_of(
        name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        });
}

// Removes temporary files that an earlier save left when it was killed.
void removeStaleTemporaries(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return;
    }
    const std::string name = file.filename().string();
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        if (isTemporaryName(entry->d_name, name))
            stale.emplace_back(entry->d_name);
    }
    for (const auto& leftover : stale) {
        // Only our own regular files; unlinkat never follows a link.
        struct stat info {};
        if (::fstatat(::dirfd(listing), leftover.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::unlinkat(::dirfd(listing), leftover.c_str(), 0) == 0)
            Log::app().info("removed a temporary defaults file left by an interrupted save");
    }
    ::closedir(listing);
}

std::string randomSuffix() {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
    std::string suffix(6, 'a');
    for (char& c : suffix)
        c = letters[pick(generator)];
    return suffix;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return false;
        text.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// Creates the folder and any missing parents, new ones private to the user.
bool makeFolder(const fs::path& folder) {
    fs::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL; // some file systems can't
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

// Renames without replacing anything already there.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot refuse to replace; check first instead.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// Bools, strings and well-formed data have kinds of their own; every other
// value (numbers, arrays, objects, null, a data form whose payload does not
// decode) is offered as its JSON text, which is written back as the same JSON.
DefaultsValue valueFromJson(const json& value) {
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_object() && value.size() == 1 && value.contains(dataMember) &&
        value[dataMember].is_string()) {
        if (auto bytes = base64Decode(value[dataMember].get_ref<const std::string&>()))
            return std::move(*bytes);
    }
    return JsonValue{value.dump()};
}

// The data form: an object whose only name is "$data" (written once or more).
bool isDataForm(std::string_view text) {
    if (!text.starts_with('{'))
        return false;
    const std::optional<JsonMembersAsWritten> object = jsonMembersAsWritten(text);
    return object && !object->members.empty() &&
           std::all_of(object->members.begin(), object->members.end(),
                       [](const auto& member) { return member.first == dataMember; });
}

// valueFromJson for a value's text in the file, parsed only where it may be
// of a kind of its own: a record of megabytes is kept as its text, as read.
DefaultsValue valueFromText(std::string_view text) {
    if (text == "true" || text == "false" || text.starts_with('"') || isDataForm(text)) {
        const json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (!value.is_discarded())
            return valueFromJson(value);
    }
    return JsonValue{std::string(text)};
}

// Throws json::exception for a JSON value whose text does not parse.
json valueToJson(const DefaultsValue& value) {
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag;
    if (const auto* bytes = std::get_if<Bytes>(&value))
        return json{{dataMember, base64Encode(*bytes)}};
    if (const auto* other = std::get_if<JsonValue>(&value))
        return json::parse(other->text);
    return std::get<std::string>(value);
}

// The file a save replaces: where a link at `file` leads (kept with one's
// dotfiles, say), so that the link stays and its target is rewritten.
fs::path targetOf(const fs::path& file) {
    fs::path target = file;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error)))
            return target;
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            return target;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target; // a loop: the rename fails later and says so
}

// Keeps `text` in a new file in `folder` named `base` (".N" after the highest
// taken), synced; its name in `name`. A copy that already holds the same bytes
// is kept instead of making another: `made` says which. False with errno set
// when it cannot.
bool writeAside(const fs::path& folder, const std::string& base, std::string_view text,
                std::string& name, bool& made) {
    const AsideCopies copies(folder, base);
    if (std::optional<std::string> same = copies.holding(text)) {
        name = std::move(*same);
        made = false;
        return true;
    }
    int fd = -1;
    for (int attempt = 0; attempt < 1000 && fd < 0; ++attempt) {
        name = copies.candidate(attempt);
        fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false; // errno is EEXIST: another writer took every name meanwhile
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!written) {
        ::unlink((folder / name).c_str());
        errno = error;
        return false;
    }
    syncFolder(folder);
    made = true;
    return true;
}

// The defaults as JSON text: indented to be read by people, unless that would
// not fit in what a defaults file may hold, where it is written compactly so
// that a file that was read can always be written back.
std::string fileText(const json& root, std::size_t limit) {
    std::string text = root.dump(2) + "\n";
    if (text.size() > limit)
        text = root.dump() + "\n";
    return text;
}

// One line for the names written more than once, a few of them named.
void reportRepeatedNames(const std::map<std::string, int>& written) {
    constexpr std::size_t namesShown = 5;
    constexpr std::size_t longestName = 64;
    std::size_t repeated = 0;
    std::string names;
    for (const auto& [name, count] : written) {
        if (count < 2)
            continue;
        if (++repeated > namesShown)
            continue;
        names += (names.empty() ? "\"" : ", \"") + boundedUTF8(name, longestName) + "\"";
    }
    if (repeated == 0)
        return;
    Log::app().error("defaults file: %lu name(s) written more than once (%{public}s%{public}s); "
                     "the last of each is used",
                     static_cast<unsigned long>(repeated), names,
                     std::string(repeated > namesShown ? ", ..." : ""));
}

} // namespace

JsonFileDefaults::JsonFileDefaults(std::filesystem::path file) : file_(std::move(file)) {
    std::lock_guard lock(mutex_);
    loadLocked();
}

std::filesystem::path JsonFileDefaults::defaultPath() {
    fs::path config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()) {
        config = xdg;
    } else if (const auto home = homeFolder()) {
        config = *home / ".config";
    } else {
        return {}; // no home: the store stays empty and every write fails
    }
    return config / "lumaret" / "defaults.json";
}

std::optional<DefaultsValue> JsonFileDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

bool JsonFileDefaults::set(const std::string& key, DefaultsValue value) {
    std::lock_guard lock(mutex_);
    const auto previous = values_;
    values_.insert_or_assign(key, std::move(value));
    if (writeLocked())
        return true;
    values_ = previous;
    return false;
}

bool JsonFileDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!values_.contains(key))
        return true;
    const auto previous = values_;
    values_.erase(key);
    if (writeLocked())
        return true;
    values_ = previous;
    return false;
}

bool JsonFileDefaults::keepAside(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end())
        return true;
    // The copy's name carries the key: only keys of plain letters make one.
    if (key.empty() || !std::all_of(key.begin(), key.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        })) {
        logFailure("naming the copy of an unusable value", EINVAL);
        return false;
    }
    std::string text;
    try {
        text = valueToJson(found->second).dump(2) + "\n";
    } catch (const json::exception& error) {
        Log::app().error("defaults not saved: %{public}s", std::string(error.what()));
        return false;
    }
    const fs::path target = targetOf(file_);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!makeFolder(folder)) {
        logFailure("creating the folder", errno);
        return false;
    }
    std::string name;
    bool made = false;
    if (!writeAside(folder, target.filename().string() + "." + key + ".corrupt", text, name,
                    made)) {
        logFailure("keeping an unusable value aside", errno);
        return false;
    }
    Log::app().error(made ? "unusable value of %{public}s kept as %{public}s"
                          : "unusable value of %{public}s already kept as %{public}s",
                     key, name);
    return true;
}

void JsonFileDefaults::loadLocked() {
    values_.clear();
    corrupt_ = false;
    repeatedNames_ = false;
    if (file_.empty())
        return;
    removeStaleTemporaries(targetOf(file_));
    int error = 0;
    const auto text = readFile(file_, largestFile, error);
    if (!text) {
        if (error == ENOENT || error == ENOTDIR)
            return;
        // Unreadable is treated like unparsable: kept aside, never overwritten blindly.
        const std::string reason = error == EFBIG    ? "larger than any defaults file"
                                   : error == EINVAL ? "not a regular file"
                                                     : errorText(error);
        Log::app().error("defaults file could not be read: %{public}s; it is kept aside before "
                         "the next save and the defaults start empty",
                         reason);
        corrupt_ = true;
        return;
    }
    if (nestingDepth(*text, deepestNesting) > deepestNesting) {
        Log::app().error("defaults file could not be read: nested deeper than any defaults "
                         "file; it is kept aside before the next save and the defaults start "
                         "empty");
        corrupt_ = true;
        return;
    }
    // Checked whole, then taken apart as written: values that stay JSON keep
    // their text, so that what reads them sees it whole (a member named twice
    // in a record), and a file of megabytes is never built as a tree here.
    const std::optional<JsonMembersAsWritten> asWritten =
        json::accept(*text) ? jsonMembersAsWritten(*text) : std::nullopt;
    if (!asWritten) {
        Log::app().error("defaults file is not a JSON object; it is kept aside before the "
                         "next save and the defaults start empty");
        corrupt_ = true;
        return;
    }
    // The parser keeps the last of a name written twice; so does this.
    std::map<std::string, int> written;
    for (const auto& [key, valueText] : asWritten->members) {
        ++written[key];
        values_.insert_or_assign(key, valueFromText(valueText));
    }
    reportRepeatedNames(written);
    // A rewrite keeps one of each name: the user's text is copied aside first.
    repeatedNames_ = asWritten->repeatedWithin ||
                     std::any_of(written.begin(), written.end(),
                                 [](const auto& entry) { return entry.second > 1; });
}

bool JsonFileDefaults::keepUnreadableLocked(const fs::path& target, const fs::path& folder) {
    // Never lose what the user had: the unreadable file moves aside first,
    // unless a copy beside it already holds the same bytes.
    const AsideCopies copies(folder, target.filename().string() + ".corrupt");
    if (const std::optional<std::string> same = copies.sameAs(target)) {
        Log::app().error("unreadable defaults file already kept as %{public}s; it is replaced",
                         *same);
        return true;
    }
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string name = copies.candidate(attempt);
        if (renameNoReplace(target, folder / name)) {
            Log::app().error("unreadable defaults file kept as %{public}s", name);
            return true;
        }
        if (errno == ENOENT)
            return true; // it went away meanwhile; nothing to keep
        if (errno != EEXIST) {
            logFailure("keeping the unreadable file aside", errno);
            return false;
        }
    }
    logFailure("keeping the unreadable file aside", EEXIST);
    return false;
}

bool JsonFileDefaults::keepRepeatedNamesLocked(const fs::path& target, const fs::path& folder) {
    int error = 0;
    const auto text = readFile(target, largestFile, error);
    if (!text) {
        if (error == ENOENT)
            return true; // it went away meanwhile; nothing to keep
        logFailure("keeping the file with names written twice aside", error);
        return false;
    }
    std::string name;
    bool made = false;
    if (!writeAside(folder, target.filename().string() + ".corrupt", *text, name, made)) {
        logFailure("keeping the file with names written twice aside", errno);
        return false;
    }
    Log::app().error(made ? "defaults file with names written more than once kept as "
                            "%{public}s before it is rewritten"
                          : "defaults file with names written more than once already kept as "
                            "%{public}s; it is rewritten",
                     name);
    return true;
}

bool JsonFileDefaults::writeLocked() {
    if (file_.empty()) {
        logFailure("finding the home folder", ENOENT);
        return false;
    }
    std::string text;
    try {
        json root = json::object();
        for (const auto& [key, value] : values_)
            root[key] = valueToJson(value);
        text = fileText(root, largestFile);
    } catch (const json::exception& error) {
        // Strings that are not UTF-8 cannot be stored as JSON.
        Log::app().error("defaults not saved: %{public}s", std::string(error.what()));
        return false;
    }
    // The next start would set such a file aside as unreadable: the one on
    // disk stays as it is instead.
    if (text.size() > largestFile) {
        Log::app().error("defaults not saved: %lu bytes are more than a defaults file may hold "
                         "(%lu); the file is kept as it was",
                         text.size(), largestFile);
        return false;
    }

    // Through a link to its target, replaced in the target's own folder.
    const fs::path target = targetOf(file_);
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!makeFolder(folder)) {
        logFailure("creating the folder", errno);
        return false;
    }

    if (corrupt_) {
        if (!keepUnreadableLocked(target, folder))
            return false;
        corrupt_ = false;
    }
    if (repeatedNames_) {
        if (!keepRepeatedNamesLocked(target, folder))
            return false;
        repeatedNames_ = false;
    }

    // An unnamed file first: a save killed before it is complete leaves nothing
    // behind. It gets a name only for the moment between linking and renaming.
    std::string temporary;
    // Naming it goes through /proc; without /proc, or on a file system without
    // unnamed files, a named one, removed at the next start if a kill leaves it.
    int fd = ::access("/proc/self/fd", X_OK) == 0
                 ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)
                 : -1;
    const bool unnamed = fd >= 0;
    if (!unnamed) {
        temporary = (folder / (target.filename().string() + ".tmp.XXXXXX")).string();
        fd = ::mkostemp(temporary.data(), O_CLOEXEC); // mode 0600
        if (fd < 0) {
            logFailure("creating a temporary file", errno);
            return false;
        }
    }
    const auto abandon = [&](std::string_view step) {
        const int error = errno;
        if (!temporary.empty())
            ::unlink(temporary.c_str());
        logFailure(step, error);
        return false;
    };
    const auto closeAndAbandon = [&](std::string_view step) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return abandon(step);
    };
    if (!writeAll(fd, text))
        return closeAndAbandon("writing");
    if (::fsync(fd) != 0)
        return closeAndAbandon("syncing");
    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 100 && temporary.empty(); ++attempt) {
            const std::string name =
                (folder / (target.filename().string() + ".tmp." + randomSuffix())).string();
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                temporary = name;
            else if (errno != EEXIST)
                return closeAndAbandon("naming the temporary file");
        }
        if (temporary.empty()) {
            errno = EEXIST;
            return closeAndAbandon("naming the temporary file");
        }
    }
    if (::close(fd) != 0)
        return abandon("closing");
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return abandon("replacing the file");
    if (!syncFolder(folder)) {
        logFailure("syncing the folder", errno);
        return false;
    }
    return true;
}

} // namespace lumaret
