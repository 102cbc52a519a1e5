#include "Kit/Log.h"
#include "Kit/Published.h"

#include "App/Accessibility.h"

#include "Platform/Input/EventPoster.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace lumaret {

namespace {

std::function<bool()>& trustCheck() {
    static std::function<bool()> check;
    return check;
}

QString helpPage() {
    const QString name = QStringLiteral("help/accessibility.html");
    const QString bin = QCoreApplication::instance() != nullptr
                            ? QCoreApplication::applicationDirPath()
                            : QStringLiteral(LUMARET_INSTALL_BINDIR);
    // Installed next to the program's share folder; in a build tree inside the
    // repository, the repository's data folder.
    const QStringList candidates{
        QDir(bin).filePath(QStringLiteral("../share/lumaret/") + name),
        QDir(QStringLiteral(LUMARET_INSTALL_BINDIR))
            .filePath(QStringLiteral("../share/lumaret/") + name),
        QDir(bin).filePath(QStringLiteral("../../data/") + name),
    };
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        if (info.isFile())
            return info.canonicalFilePath();
    }
    return {};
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
