#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace lumaret {

class EventLoopQueue;

// Drives the process's main dispatch queue from the Qt event loop: one
// one-shot timer (a timerfd), re-armed for the earliest queued item, so an idle
// process has no timer running at all. Posting from any thread wakes the loop
// through an eventfd. Neither re-arming nor waking allocates, so a busy queue
// costs no heap traffic per item.
class MainQueueDriver final : public QObject {
    Q_OBJECT
public:
    // Installs a fresh EventLoopQueue as the main queue. Create it on the GUI
    // thread, after the QApplication.
    explicit MainQueueDriver(QObject* parent = nullptr);
    ~MainQueueDriver() override;

    EventLoopQueue& queue() { return *queue_; }
    // True while the timer waits for the next item.
    bool isArmed() const { return armed_; }

private:
    void rearm();
    void fire();
    void woken();

    std::shared_ptr<EventLoopQueue> queue_;
    int timerFd_ = -1;
    int wakeFd_ = -1;
    std::unique_ptr<QSocketNotifier> timerNotifier_;
    std::unique_ptr<QSocketNotifier> wakeNotifier_;
    bool armed_ = false;
};

} // namespace lumaret
