#pragma once

#include <QObject>

namespace lumaret {

// Announces wake from sleep: logind's PrepareForSleep(false) on the system
// bus becomes WakeEvents::shared().notifyWake(). Without a system bus nothing
// is announced.
class SleepWatcher final : public QObject {
    Q_OBJECT
public:
    explicit SleepWatcher(QObject* parent = nullptr);
    bool isWatching() const { return watching_; }

public Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    bool watching_ = false;
};

} // namespace lumaret
