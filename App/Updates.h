#pragma once

#include "App/UpdateFeed.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <functional>

class QMessageBox;
class QWidget;

namespace lumaret {

struct FetchResult;

// Brings the update windows to the front: the application usually has no
// window of its own in front when a check is asked for.
class UpdateAlertFocus {
public:
    void willShow(QWidget& alert);
    void didShow();
};

// The update check. Without a feed configured at build time it tells which
// version is installed and where its updates come from: the package manager,
// or for a copy built from source, a new build. With a feed it fetches
// {"version", "url"} (through the feed fetcher, outside this process),
// compares, and offers to open the download page; it never downloads or runs
// anything itself. Everything that came from outside is shown and logged as
// one plain line. Main thread only.
class Updates final : public QObject {
    Q_OBJECT
public:
    // How this copy came to be installed.
    enum class Installation { package, source };

    struct Outcome {
        enum class Kind { noFeed, upToDate, available, failed };
        Kind kind = Kind::noFeed;
        Installation installation = Installation::package;
        QString installed;
        QString latest;
        QString url;
        QString error;
    };

    // Created on first use, at launch, with the build's feed and version.
    static Updates& shared();

    Updates(QString feedURL, QString installedVersion,
            Installation installation = Installation::package, QObject* parent = nullptr);
    ~Updates() override;

    bool started() const { return started_; }
    // Checks now; the outcome goes to the presenter (a small window by default).
    void checkForUpdates();

    // Replaces the window (tests).
    void setPresenter(std::function<void(const Outcome&)> presenter);

    // The window's text for an outcome.
    static QString message(const Outcome& outcome);
    // The window for an outcome, not yet shown; deleted when closed.
    static QMessageBox* makeWindow(const Outcome& outcome);

    // Text from outside (the fetcher's reason) is cut to this many bytes.
    static constexpr std::size_t longestOutsideText = 300;

    // A feed larger than this is not a feed.
    static constexpr qint64 maximumFeedSize = UpdateFeed::maximumSize;
    static constexpr int timeoutMs = UpdateFeed::timeoutMs;
    // The fetching program is stopped this long after its own limit ran out,
    // so that its own reason usually comes first.
    static constexpr int stopGraceMs = 2000;

private:
    void present(const Outcome& outcome);
    void fetched(const FetchResult& result);
    Outcome outcomeOf(const FetchResult& result) const;

    QString feedURL_;
    QString installed_;
    Installation installation_;
    bool started_ = false;
    bool checking_ = false;
    UpdateAlertFocus driverDelegate_;
    std::function<void(const Outcome&)> presenter_;
    QPointer<QWidget> window_;
};

} // namespace lumaret
