/*
 * Keeps track of numbered copies in one folder, named base, base.1, base.2 and so on. The
 * constructor lists the folder once, keeping the sorted names that fit and the number after the
 * highest. holding() and sameAs() compare each listed copy's bytes with given text or with another
 * file, and candidate() proposes a name for a new copy. The listing is never refreshed, so copies
 * made later are unknown to the instance.
 */
#include "Platform/Defaults/AsideCopies.h"

#include "Platform/Files/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumaret {

namespace {

// Numbers past this are not ours: nine digits always fit a long.
constexpr std::size_t longestNumber = 9;

// 0 for `base`, N for `base.N`, nothing for any other name.
std::optional<long> copyNumber(std::string_view name, std::string_view base) {
    // For base "prefs": "prefs" gives 0 and "prefs.12" gives 12, while "prefs.", "prefs.012" and
    // "prefs.1a" give nothing. Refusing a leading zero gives each number only one spelling.
    if (name == base)
        return 0;
    if (!name.starts_with(base) || name.size() <= base.size() + 1 || name[base.size()] != '.')
        return std::nullopt;
    const std::string_view digits = name.substr(base.size() + 1);
    if (digits.size() > longestNumber || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Nine digits at most, so the largest value, 999999999, fits and stol cannot overflow.
    return std::stol(std::string(digits));
}

bool readFully(int fd, char* into, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, into, size);
        // An interrupted read is retried; an early end of file (0) or any other error fails the
        // whole read.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        into += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

class OpenFile {
public:
    explicit OpenFile(const std::filesystem::path& path)
        : fd_(files::openRegular(path.c_str(), O_RDONLY)) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }
    std::optional<off_t> size() const {
        struct stat info {};
        if (fd_ < 0 || ::fstat(fd_, &info) != 0)
            return std::nullopt;
        return info.st_size;
    }

private:
    int fd_;
};

constexpr std::size_t chunk = 64 * 1024;

bool fileHolds(const std::filesystem::path& path, std::string_view text) {
    const OpenFile file(path);
    // Sizes are compared first, and a file that failed to open has no size, so it never matches. A
    // 100000-byte text is then read in chunks of 65536 and 34464 bytes.
    if (file.size() != static_cast<off_t>(text.size()))
        return false;
    std::string buffer(chunk, '\0');
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        const std::size_t length = std::min(chunk, text.size() - at);
        if (!readFully(file.fd(), buffer.data(), length) ||
            std::memcmp(buffer.data(), text.data() + at, length) != 0)
            return false;
    }
    return true;
}

bool sameBytes(const OpenFile& a, const std::filesystem::path& path) {
    const OpenFile b(path);
    const std::optional<off_t> size = a.size();
    // `a` is reused across every copy sameAs tries, so it is rewound to its start before each
    // comparison.
    if (!size || b.size() != size || ::lseek(a.fd(), 0, SEEK_SET) != 0)
        return false;
    std::string left(chunk, '\0');
    std::string right(chunk, '\0');
    for (off_t at = 0; at < *size; at += static_cast<off_t>(chunk)) {
        const auto length = static_cast<std::size_t>(std::min<off_t>(chunk, *size - at));
        if (!readFully(a.fd(), left.data(), length) || !readFully(b.fd(), right.data(), length) ||
            std::memcmp(left.data(), right.data(), length) != 0)
            return false;
    }
    return true;
}

} // namespace

AsideCopies::AsideCopies(std::filesystem::path folder, std::string base)
    : folder_(std::move(folder)), base_(std::move(base)) {
    DIR* listing = ::opendir(folder_.c_str());
    if (listing == nullptr)
        return;
    long highest = -1;
    while (const dirent* entry = ::readdir(listing)) {
        if (const std::optional<long> number = copyNumber(entry->d_name, base_)) {
            names_.emplace_back(entry->d_name);
            highest = std::max(highest, *number);
        }
    }
    ::closedir(listing);
    // Sorted as strings, so the order is the same every time, but "base.10" comes before "base.2".
    std::sort(names_.begin(), names_.end());
    // With no copies, highest stays -1, so next_ is 0, which candidate() turns into the bare base
    // name.
    next_ = highest + 1;
}

std::optional<std::string> AsideCopies::holding(std::string_view text) const {
    for (const std::string& name : names_) {
        if (fileHolds(folder_ / name, text))
            return name;
    }
    return std::nullopt;
}

std::optional<std::string> AsideCopies::sameAs(const std::filesystem::path& file) const {
    const OpenFile original(file);
    if (original.fd() < 0)
        return std::nullopt;
    for (const std::string& name : names_) {
        if (sameBytes(original, folder_ / name))
            return name;
    }
    return std::nullopt;
}

std::string AsideCopies::candidate(int attempt) const {
    const long number = next_ + attempt;
    // For example, with base and base.3 present, next_ is 4, so attempt 0 gives base.4 and attempt
    // 1 gives base.5.
    return number == 0 ? base_ : base_ + "." + std::to_string(number);
}

} // namespace lumaret
