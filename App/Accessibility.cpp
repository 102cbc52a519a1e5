/*
 * Answers whether this process may post input events and where the page on granting that lives.
 * keyboardAccess asks a replaceable check kept in one function-local static, and falls back to
 * EventPoster::access when none is set. isTrusted reduces that answer to writable or not.
 * setTrustCheck wraps a yes/no check into the same static, so the two setters replace each other.
 */
#include "Kit/Log.h"
#include "Kit/Published.h"

#include "App/Accessibility.h"
#include "App/DataFile.h"

#include "Platform/Input/EventPoster.h"

#include <QDesktopServices>
#include <QUrl>

namespace lumaret {

namespace {

std::function<UinputAccess()>& accessCheck() {
    static std::function<UinputAccess()> check;
    return check;
}

QString helpPage() {
    return installedDataFile(QStringLiteral("help/input-access.html"));
}

} // namespace

std::string Accessibility::paneURL() {
    // Worked out once per process: a help page installed after the first call is not seen, and a
    // missing page gives an empty string for good.
    static const std::string url = [] {
        const QString page = helpPage();
        return page.isEmpty() ? std::string() : QUrl::fromLocalFile(page).toString().toStdString();
    }();
    return url;
}

bool Accessibility::isTrusted() {
    return keyboardAccess() == UinputAccess::writable;
}

UinputAccess Accessibility::keyboardAccess() {
    if (const auto& check = accessCheck())
        return check();
    return EventPoster::access();
}

bool Accessibility::openSettings() {
    const std::string url = paneURL();
    // When the page is missing, openUrl is never tried and the log names it as not installed
    // instead of printing an empty URL.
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
    if (!check) {
        accessCheck() = nullptr;
        return;
    }
    accessCheck() = [check = std::move(check)] {
        return check() ? UinputAccess::writable : UinputAccess::notWritable;
    };
}

void Accessibility::setAccessCheck(std::function<UinputAccess()> check) {
    accessCheck() = std::move(check);
}

} // namespace lumaret
