#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lumaret {

// The small JSON document of an update feed, {"version": "1.2.0", "url": "https://..."}.
struct UpdateFeed {
    // A feed larger than this is not a feed.
    static constexpr std::size_t maximumSize = 64 * 1024;
    // How long fetching a feed may take, from asking to the last byte.
    static constexpr int timeoutMs = 15000;

    struct Release {
        std::string version;
        std::string url;
        bool operator==(const Release&) const = default;
    };

    // Nothing when the text is not such a document, the version is not dotted
    // numbers or the page is not an https address.
    static std::optional<Release> parse(std::string_view json);
    // < 0, 0 or > 0 as `a` is older than, the same as or newer than `b`;
    // missing parts count as 0 ("1.2" == "1.2.0"). Nothing for a malformed version.
    static std::optional<int> compare(std::string_view a, std::string_view b);
    // A feed may be fetched from `url`: https anywhere, plain http only from this machine.
    static bool isFetchable(std::string_view url);
};

} // namespace lumaret
