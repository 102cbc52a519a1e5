#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <memory>

namespace lumaret {

class EventLoopQueue;

// Drives the process's main dispatch queue from the Qt event loop: one
// single-shot timer, re-armed for the earliest queued item, so an idle process
// has no timer running at all. Posting from any thread wakes the loop through a
// queued call.
class MainQueueDriver final : public QObject {
    Q_OBJECT
public:
    // Installs a fresh EventLoopQueue as the main queue. Create it on the GUI
    // thread, after the QApplication.
    explicit MainQueueDriver(QObject* parent = nullptr);
    ~MainQueueDriver() override;

    EventLoopQueue& queue() { return *queue_; }
    // True while the timer waits for the next item.
    bool isArmed() const { return timer_.isActive(); }

private:
    void rearm();
    void fire();

    std::shared_ptr<EventLoopQueue> queue_;
    QTimer timer_;
    // A queued re-arm is on its way; further wake-ups need not post another.
    std::shared_ptr<std::atomic<bool>> rearmPosted_;
};

} // namespace lumaret
