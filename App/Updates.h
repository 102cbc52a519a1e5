#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QWidget;

namespace lumaret {

// Brings the update windows to the front: the application usually has no
// window of its own in front when a check is asked for.
class UpdateAlertFocus {
public:
    void willShow(QWidget& alert);
    void didShow();
};

// The update check. Without a feed configured at build time it tells which
// version is installed and that updates come from the package manager. With a
// feed it fetches {"version", "url"}, compares, and offers to open the download
// page; it never downloads or runs anything itself. Main thread only.
class Updates final : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        enum class Kind { noFeed, upToDate, available, failed };
        Kind kind = Kind::noFeed;
        QString installed;
        QString latest;
        QString url;
        QString error;
    };

    // Created on first use, at launch, with the build's feed and version.
    static Updates& shared();

    Updates(QString feedURL, QString installedVersion, QObject* parent = nullptr);
    ~Updates() override;

    bool started() const { return started_; }
    // Checks now; the outcome goes to the presenter (a small window by default).
    void checkForUpdates();

    // Replaces the window (tests).
    void setPresenter(std::function<void(const Outcome&)> presenter);

    // The window's text for an outcome.
    static QString message(const Outcome& outcome);

    // A feed larger than this is not a feed.
    static constexpr qint64 maximumFeedSize = 64 * 1024;
    static constexpr int timeoutMs = 15000;

private:
    void present(const Outcome& outcome);

    QString feedURL_;
    QString installed_;
    bool started_ = false;
    bool checking_ = false;
    UpdateAlertFocus driverDelegate_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::function<void(const Outcome&)> presenter_;
    QPointer<QWidget> window_;
};

} // namespace lumaret
