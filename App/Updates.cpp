#include "Kit/Log.h"
#include "Kit/Published.h"

#include "App/Updates.h"

#include "App/UpdateFeed.h"
#include "Kit/Text/UTF8.h"
#include "Platform/Fetch/FeedFetcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

// The feed is chosen at build time; an empty one means updates come from the
// package manager, or for a copy built from source, from a new build.
#ifndef LUMARET_UPDATE_FEED
#define LUMARET_UPDATE_FEED ""
#endif

// Set by a distribution's package build (the CMake option LUMARET_PACKAGED);
// an ordinary build from source leaves it unset.
#ifndef LUMARET_PACKAGED
#define LUMARET_PACKAGED 0
#endif

namespace lumaret {

void UpdateAlertFocus::willShow(QWidget& alert) {
    // Once the window exists: raise it and take the focus for it.
    QTimer::singleShot(0, &alert, [window = QPointer<QWidget>(&alert)] {
        if (!window)
            return;
        window->raise();
        window->activateWindow();
    });
}

void UpdateAlertFocus::didShow() {
    // The desktop gives the focus back to the window that had it; there is no
    // application to hide here.
}

namespace {

// What came from outside, as one line of sane length: no markup is ever read
// into it (the window shows plain text), and nothing in it moves or hides
// the rest.
QString plainLine(const std::string& text) {
    return QString::fromStdString(boundedUTF8(displayableText(text), Updates::longestOutsideText));
}

} // namespace

Updates& Updates::shared() {
    static Updates* const updates =
        new Updates(QStringLiteral(LUMARET_UPDATE_FEED), QStringLiteral(LUMARET_VERSION),
                    LUMARET_PACKAGED ? Installation::package : Installation::source);
    return *updates;
}

Updates::Updates(QString feedURL, QString installedVersion, Installation installation,
                 QObject* parent)
    : QObject(parent), feedURL_(std::move(feedURL)), installed_(std::move(installedVersion)),
      installation_(installation) {
    started_ = true;
}

Updates::~Updates() = default;

void Updates::setPresenter(std::function<void(const Outcome&)> presenter) {
    presenter_ = std::move(presenter);
}

QString Updates::message(const Outcome& outcome) {
    switch (outcome.kind) {
    case Outcome::Kind::noFeed:
        if (outcome.installation == Installation::source)
            return QStringLiteral("Lumaret %1 was built from source. To update it, pull the "
                                  "latest source and build it again.")
                .arg(outcome.installed);
        return QStringLiteral("Lumaret %1 is installed. Updates come from your package manager.")
            .arg(outcome.installed);
    case Outcome::Kind::upToDate:
        return QStringLiteral("Lumaret %1 is up to date.").arg(outcome.installed);
    case Outcome::Kind::available:
        return QStringLiteral("Lumaret %1 is available (you have %2).")
            .arg(outcome.latest, outcome.installed);
    case Outcome::Kind::failed:
        return QStringLiteral("Could not check for updates: %1").arg(outcome.error);
    }
    return {};
}

void Updates::checkForUpdates() {
    Outcome outcome;
    outcome.installed = installed_;
    outcome.installation = installation_;
    if (feedURL_.isEmpty()) {
        present(outcome);
        return;
    }
    if (checking_)
        return;
    if (!UpdateFeed::isFetchable(feedURL_.toStdString())) {
        outcome.kind = Outcome::Kind::failed;
        outcome.error = QStringLiteral("the update feed is not an https address");
        present(outcome);
        return;
    }
    checking_ = true;
    FeedFetcher::shared().fetch(feedURL_.toStdString(), static_cast<std::size_t>(maximumFeedSize),
                                std::chrono::milliseconds(timeoutMs + stopGraceMs),
                                [guard = QPointer<Updates>(this)](const FetchResult& result) {
                                    if (guard)
                                        guard->fetched(result);
                                });
}

void Updates::fetched(const FetchResult& result) {
    checking_ = false;
    const Outcome outcome = outcomeOf(result);
    if (outcome.kind == Outcome::Kind::failed)
        Log::app().error("update check failed: %{public}s", outcome.error.toStdString());
    present(outcome);
}

Updates::Outcome Updates::outcomeOf(const FetchResult& result) const {
    Outcome outcome;
    outcome.installed = installed_;
    outcome.installation = installation_;
    if (!result.body) {
        outcome.kind = Outcome::Kind::failed;
        outcome.error = plainLine(result.error);
        return outcome;
    }
    const std::string& body = *result.body;
    const auto release = body.size() > static_cast<std::size_t>(maximumFeedSize)
                             ? std::nullopt
                             : UpdateFeed::parse(body);
    const auto order =
        release ? UpdateFeed::compare(release->version, installed_.toStdString()) : std::nullopt;
    if (!release || !order) {
        outcome.kind = Outcome::Kind::failed;
        outcome.error = QStringLiteral("the update feed could not be read");
    } else if (*order > 0) {
        outcome.kind = Outcome::Kind::available;
        outcome.latest = plainLine(release->version);
        outcome.url = QString::fromStdString(release->url);
    } else {
        outcome.kind = Outcome::Kind::upToDate;
    }
    return outcome;
}

QMessageBox* Updates::makeWindow(const Outcome& outcome) {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Software Update"),
                                QString(), QMessageBox::Close);
    // Never rich text: a word of the server's must not become a link or an image.
    box->setTextFormat(Qt::PlainText);
    box->setText(message(outcome));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The feed's page was checked to be an https address when it was read.
    const QUrl url(outcome.url, QUrl::StrictMode);
    if (outcome.kind == Outcome::Kind::available && url.scheme() == QStringLiteral("https")) {
        QPushButton* open =
            box->addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
        QObject::connect(open, &QPushButton::clicked, box,
                         [url] { QDesktopServices::openUrl(url); });
    }
    return box;
}

void Updates::present(const Outcome& outcome) {
    if (presenter_) {
        presenter_(outcome);
        return;
    }
    if (window_)
        window_->close();
    QMessageBox* box = makeWindow(outcome);
    connect(box, &QObject::destroyed, this, [this] { driverDelegate_.didShow(); });
    window_ = box;
    driverDelegate_.willShow(*box);
    // Not modal: the main loop keeps running the gestures meanwhile.
    box->show();
}

} // namespace lumaret
