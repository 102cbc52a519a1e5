/*
 * Picks the screen for the heads-up display through a replaceable process-wide finder, which
 * defaults to one backed by the toolkit. screenWithPointer() tries the screen under the cursor,
 * then the primary screen, then the first listed. screen() runs ScreenMatch over the online
 * displays and the server's screen list, or the toolkit's screens when that list is empty. It then
 * returns the toolkit screen whose name matches the assigned entry.
 */
#include "App/UI/HUDScreens.h"

#include "App/System/ScreenMatch.h"
#include "Platform/Screens/ScreenList.h"
#include "Platform/Sysfs/DisplayDirectory.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>

namespace lumaret {

namespace {

// A function-local static, created on first use. shared() fills it lazily, and install() replaces
// it; installing nullptr makes the next shared() build the default again.
std::shared_ptr<HUDScreens>& installedScreens() {
    static std::shared_ptr<HUDScreens> screens;
    return screens;
}

// The EDID is left empty, so matching against these infos rests on the names, maker, model, serial
// and geometry.
ScreenInfo infoOf(const QScreen& screen) {
    const QRect geometry = screen.geometry();
    return ScreenInfo{.name = screen.name().toStdString(),
                      .manufacturer = screen.manufacturer().toStdString(),
                      .model = screen.model().toStdString(),
                      .serialNumber = screen.serialNumber().toStdString(),
                      .edid = {},
                      .geometry = {static_cast<double>(geometry.x()),
                                   static_cast<double>(geometry.y()),
                                   static_cast<double>(geometry.width()),
                                   static_cast<double>(geometry.height())}};
}

} // namespace

const HUDScreens& HUDScreens::shared() {
    auto& screens = installedScreens();
    if (!screens)
        screens = std::make_shared<QtHUDScreens>();
    return *screens;
}

void HUDScreens::install(std::shared_ptr<HUDScreens> screens) {
    installedScreens() = std::move(screens);
}

HUDScreen QtHUDScreens::describe(QScreen& screen) {
    return HUDScreen{.visibleFrame = screen.availableGeometry(), .screen = &screen};
}

std::optional<HUDScreen> QtHUDScreens::screenWithPointer() const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QPoint pointer = QCursor::pos();
    for (QScreen* screen : screens)
        if (screen->geometry().contains(pointer))
            return describe(*screen);
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return describe(*primary);
    if (!screens.isEmpty())
        return describe(*screens.front());
    return std::nullopt;
}

std::optional<HUDScreen> QtHUDScreens::screen(std::uint32_t displayID) const {
    const QList<QScreen*> qtScreens = QGuiApplication::screens();
    // The server's own list knows the screens' EDIDs where it has them; the
    // toolkit's names are the fallback.
    std::vector<ScreenInfo> infos = ScreenList::shared()->screens();
    if (infos.empty())
        for (const QScreen* screen : qtScreens)
            infos.push_back(infoOf(*screen));

    const auto assigned = ScreenMatch::assign(DisplayDirectory::shared()->onlineDisplays(), infos);
    const auto match = assigned.find(displayID);
    // The assigned index is range-checked, so a missing, negative or too large match yields
    // nothing instead of indexing past infos.
    if (match == assigned.end() || match->second < 0 ||
        match->second >= static_cast<int>(infos.size()))
        return std::nullopt;
    const QString name =
        QString::fromStdString(infos[static_cast<std::size_t>(match->second)].name);
    // The two lists are joined by screen name; a matched screen the toolkit does not list yields
    // nothing.
    const auto found = std::find_if(qtScreens.begin(), qtScreens.end(),
                                    [&](const QScreen* screen) { return screen->name() == name; });
    if (found == qtScreens.end())
        return std::nullopt;
    return describe(**found);
}

} // namespace lumaret
