/*
 * Holds the process's one screen list behind a mutex. Until setShared installs one, or after
 * setShared(nullptr), shared() creates a NoScreens that reports no screens and no pointer.
 * Subscriptions stay with the list object they were made on, so a replaced list's subscribers hear
 * nothing from its successor.
 */
#include "Platform/Screens/ScreenList.h"

#include <mutex>

namespace lumaret {

namespace {

// Before the application installs its screens: nothing is known.
class NoScreens final : public ScreenList {
public:
    std::vector<ScreenInfo> screens() const override { return {}; }
    std::optional<ScreenPoint> pointer() const override { return std::nullopt; }
};

std::mutex sharedMutex;
std::shared_ptr<ScreenList>& installed() {
    static std::shared_ptr<ScreenList> list;
    return list;
}

} // namespace

std::shared_ptr<ScreenList> ScreenList::shared() {
    std::lock_guard lock(sharedMutex);
    auto& list = installed();
    if (!list)
        list = std::make_shared<NoScreens>();
    return list;
}

void ScreenList::setShared(std::shared_ptr<ScreenList> list) {
    std::lock_guard lock(sharedMutex);
    installed() = std::move(list);
}

} // namespace lumaret
