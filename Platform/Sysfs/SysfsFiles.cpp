/*
 * Wraps POSIX file, directory and link calls for reading sysfs, turning each failure into an empty
 * optional or an empty list. readText trims what readBytes returns, readNumber parses readText,
 * and naturalLess orders names so that numbers inside them compare by value.
 */
#include "Platform/Sysfs/SysfsFiles.h"

#include "Platform/Files/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace lumaret::sysfs {

std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path, std::size_t limit) {
    // Attributes are regular files; anything else in the tree (a FIFO) could
    // hold the reading thread up for good.
    const int fd = files::openRegular(path.c_str(), O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[4096];
    bool failed = false;
    // Stops at limit even when more data remains, so a longer file comes back cut short; each read
    // asks for at most one chunk or what is left of the limit.
    while (bytes.size() < limit) {
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
        // A read interrupted by a signal is retried; any other error discards what was read so
        // far.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    if (failed)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> readText(const std::string& path) {
    // Text attributes are capped at 4096 bytes.
    const auto bytes = readBytes(path, 4096);
    if (!bytes)
        return std::nullopt;
    std::string text(bytes->begin(), bytes->end());
    // Trailing nul bytes go with the white space; leading white space stays, so " 5" fails
    // readNumber.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t' ||
                             text.back() == '\r' || text.back() == '\0'))
        text.pop_back();
    return text;
}

std::optional<std::uint64_t> readNumber(const std::string& path) {
    const auto text = readText(path);
    if (!text || text->empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : *text) {
        // Any non-digit, such as a sign or an inner space, makes the whole value nothing.
        if (c < '0' || c > '9')
            return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Checked before multiplying: value * 10 + digit exceeds UINT64_MAX exactly when value >
        // (UINT64_MAX - digit) / 10, so "18446744073709551616" is refused at its last digit.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    // closedir runs on every exit path through the unique_ptr.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    // Plain byte order; callers that want 2 before 10 sort again with naturalLess.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> linkName(const std::string& path) {
    char buffer[PATH_MAX];
    // readlink writes no terminator and fails on a non-link, so the string is built from the
    // returned length.
    const ssize_t length = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
    if (length <= 0)
        return std::nullopt;
    std::string target(buffer, static_cast<std::size_t>(length));
    // Example: a target "../a/b/" loses its slash and yields "b"; a target made only of slashes
    // yields nothing.
    while (!target.empty() && target.back() == '/')
        target.pop_back();
    const auto slash = target.rfind('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty())
        return std::nullopt;
    return name;
}

std::optional<std::string> resolvedPath(const std::string& path) {
    // realpath with a null buffer allocates the result, which free releases.
    std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr), std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

bool naturalLess(std::string_view a, std::string_view b) {
    const auto isDigit = [](char c) {
        return c >= '0' && c <= '9';
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // Digit runs compare as numbers: after stripping leading zeros the shorter run is smaller,
        // so "DP-2" comes before "DP-10".
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Compare the numbers by their digits without leading zeros: no overflow.
            std::string_view numberA = a.substr(i, endA - i);
            std::string_view numberB = b.substr(j, endB - j);
            while (numberA.size() > 1 && numberA.front() == '0')
                numberA.remove_prefix(1);
            while (numberB.size() > 1 && numberB.front() == '0')
                numberB.remove_prefix(1);
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (numberA != numberB)
                return numberA < numberB;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // Once one side runs out, the shorter remainder sorts first: "card0" before "card0-DP-1".
    // Equal remainders fall back to byte order, which separates "007" from "7", equal as numbers,
    // putting "007" first.
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    return a < b;
}

} // namespace lumaret::sysfs
