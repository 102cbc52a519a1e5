/*
 * Checks an update feed's text and orders dotted version numbers. The helper `parts` is the one
 * rule for what a version is: `parse` refuses a feed whose version fails it, and `compare` refuses
 * to order two versions unless both pass. `isFetchable` judges the address the feed is fetched
 * from, while `parse` judges the page address the feed points to.
 */
#include "App/UpdateFeed.h"

#include <nlohmann/json.hpp>

#include <QUrl>

#include <charconv>
#include <vector>

namespace lumaret {

namespace {

// Splits on each dot, and every piece must be a nonempty run of decimal digits that fits in
// unsigned long. So "1.2.0" gives {1, 2, 0}, while "1..2", "v1", "-1" or "1.2." give nothing. Text
// longer than 64 bytes is refused before any parsing.
std::optional<std::vector<unsigned long>> parts(std::string_view version) {
    std::vector<unsigned long> result;
    if (version.empty() || version.size() > 64)
        return std::nullopt;
    std::size_t start = 0;
    // The `<=` matters: after a trailing dot, start equals the size, so the empty last piece is
    // still read and refused.
    while (start <= version.size()) {
        const std::size_t dot = version.find('.', start);
        const std::string_view part = version.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        unsigned long value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size())
            return std::nullopt;
        result.push_back(value);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return result;
}

} // namespace

std::optional<int> UpdateFeed::compare(std::string_view a, std::string_view b) {
    const auto left = parts(a);
    const auto right = parts(b);
    if (!left || !right)
        return std::nullopt;
    // The shorter version is padded with zeros, and pieces compare as numbers. So "1.10" against
    // "1.9" compares 10 with 9 and gives 1.
    const std::size_t n = std::max(left->size(), right->size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned long x = i < left->size() ? (*left)[i] : 0;
        const unsigned long y = i < right->size() ? (*right)[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// StrictMode refuses sloppy addresses, and an address without a host fails even over https. Plain
// http passes only for a loopback host, written exactly as one of these three.
bool UpdateFeed::isFetchable(std::string_view url) {
    const QUrl parsed(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())),
                      QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    if (parsed.scheme() == QStringLiteral("https"))
        return true;
    const QString host = parsed.host();
    return parsed.scheme() == QStringLiteral("http") &&
           (host == QStringLiteral("127.0.0.1") || host == QStringLiteral("localhost") ||
            host == QStringLiteral("::1"));
}

std::optional<UpdateFeed::Release> UpdateFeed::parse(std::string_view json) {
    try {
        const auto document = nlohmann::json::parse(json);
        if (!document.is_object())
            return std::nullopt;
        const auto version = document.find("version");
        const auto url = document.find("url");
        if (version == document.end() || url == document.end() || !version->is_string() ||
            !url->is_string())
            return std::nullopt;
        // The version checked and the address checked below are the very strings returned.
        Release release{version->get<std::string>(), url->get<std::string>()};
        if (!parts(release.version))
            return std::nullopt;
        // The page is only ever opened in a browser, and only an https one.
        const QUrl page(QString::fromStdString(release.url), QUrl::StrictMode);
        if (!page.isValid() || page.scheme() != QStringLiteral("https") || page.host().isEmpty())
            return std::nullopt;
        return release;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace lumaret
