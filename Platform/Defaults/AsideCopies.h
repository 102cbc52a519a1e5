#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumaret {

// The copies of a file kept aside in one folder, named `base`, `base.1`,
// `base.2`... Each is made once: a copy whose bytes one already holds is not
// made again, and a new one takes the number after the highest taken, so that
// however many pile up, keeping one more never runs out of names.
class AsideCopies {
public:
    // The copies now in `folder`; none when it cannot be listed.
    AsideCopies(std::filesystem::path folder, std::string base);

    // The name of a copy that holds exactly `text`.
    std::optional<std::string> holding(std::string_view text) const;
    // The name of a copy with the same bytes as the regular file `file`.
    std::optional<std::string> sameAs(const std::filesystem::path& file) const;

    // Names not taken when listed, in order: `base` (or the number after the
    // highest taken) first, then later numbers. Callers create with O_EXCL or
    // rename without replacing, and take the next on EEXIST.
    std::string candidate(int attempt) const;

    const std::vector<std::string>& names() const { return names_; }

private:
    std::filesystem::path folder_;
    std::string base_;
    std::vector<std::string> names_;
    long next_ = 0; // 0 is `base` itself
};

} // namespace lumaret
