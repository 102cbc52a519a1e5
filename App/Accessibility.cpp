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
    return installedDataFile(QStringLiteral("help/accessibility.html"));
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

void Accessibility::openSettings() {
    const std::string url = paneURL();
    if (url.empty() || !QDesktopServices::openUrl(QUrl(QString::fromStdString(url))))
        Log::app().error("Accessibility help page not opened");
}

void Accessibility::setTrustCheck(std::function<bool()> check) {
    trustCheck() = std::move(check);
}

} // namespace lumaret
