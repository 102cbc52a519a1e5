#include "Kit/Log.h"
#include "Kit/Published.h"

#include "App/Accessibility.h"
#include "App/DataFile.h"

#include "Platform/Input/EventPoster.h"

#include <QDesktopServices>
#include <QUrl>

namespace lumaret {

namespace {

std::function<bool()>& trustCheck() {
    static std::function<bool()> check;
    return check;
}

QString helpPage() {
    return installedDataFile(QStringLiteral("help/input-access.html"));
}

} // namespace

std::string Accessibility::paneURL() {
    static const std::string url = [] {
        const QString page = helpPage();
        return page.isEmpty() ? std::string() : QUrl::fromLocalFile(page).toString().toStdString();
    }();
    return url;
}

bool Accessibility::isTrusted() {
    if (const auto& check = trustCheck())
        return check();
    return EventPoster::canPostEvents();
}

bool Accessibility::openSettings() {
    const std::string url = paneURL();
    if (url.empty() || !QDesktopServices::openUrl(QUrl(QString::fromStdString(url)))) {
        Log::app().error("help page %{public}s not opened: no application opens it",
                         url.empty() ? std::string("(not installed)") : url);
        return false;
    }
    return true;
}

std::string Accessibility::helpPath() {
    return helpPage().toStdString();
}

void Accessibility::setTrustCheck(std::function<bool()> check) {
    trustCheck() = std::move(check);
}

} // namespace lumaret
