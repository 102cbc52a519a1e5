#include "Platform/Desktop/FrontWindowNames.h"

#include "Kit/Text/UTF8.h"

#include <algorithm>

namespace lumaret {

namespace {

// Within the length, and shown as it stands: no control characters and none
// of the marks that reorder text (a right-to-left override could make one
// application's id read as another's).
bool isAcceptableName(std::string_view name) {
    return name.size() <= FrontWindowNames::maximumLength && displayableText(name) == name;
}

std::string_view withoutDesktopSuffix(std::string_view name) {
    constexpr std::string_view suffix = ".desktop";
    if (name.size() > suffix.size() && name.ends_with(suffix))
        name.remove_suffix(suffix.size());
    return name;
}

bool isOwnName(std::string_view name) {
    name = withoutDesktopSuffix(name);
    return name.size() == FrontWindowNames::ownApplicationID.size() &&
           std::equal(name.begin(), name.end(), FrontWindowNames::ownApplicationID.begin(),
                      [](char a, char b) {
                          return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
                      });
}

} // namespace

bool FrontWindowNames::isAcceptable() const {
    return isAcceptableName(applicationID) && isAcceptableName(windowClass);
}

bool FrontWindowNames::isOwnWindow() const {
    return isOwnName(applicationID) || isOwnName(windowClass);
}

std::optional<std::string> FrontWindowNames::entryID(const DesktopEntries& entries) const {
    const std::string_view id = withoutDesktopSuffix(applicationID);
    const std::string_view name = id.empty() ? std::string_view(windowClass) : id;
    if (name.empty())
        return std::nullopt;
    return entries.identifierForApplication(name);
}

} // namespace lumaret
