#include "App/MainQueueDriver.h"

#include "Platform/Dispatch/EventLoopQueue.h"

#include <QMetaObject>

#include <chrono>
#include <limits>

namespace lumaret {

MainQueueDriver::MainQueueDriver(QObject* parent)
    : QObject(parent), queue_(std::make_shared<EventLoopQueue>()),
      rearmPosted_(std::make_shared<std::atomic<bool>>(false)) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &MainQueueDriver::fire);

    // The wake-up may come from any thread and must not run work: it only asks
    // the GUI thread to look at the queue again.
    // Qt drops the queued call when the driver is gone by then.
    queue_->setWakeup([this, posted = rearmPosted_] {
        if (posted->exchange(true))
            return;
        QMetaObject::invokeMethod(
            this,
            [this, posted] {
                posted->store(false);
                rearm();
            },
            Qt::QueuedConnection);
    });
    DispatchQueue::setMain(queue_);
    rearm();
}

MainQueueDriver::~MainQueueDriver() {
    queue_->setWakeup(nullptr);
    if (DispatchQueue::mainShared() == queue_)
        DispatchQueue::setMain(nullptr);
}

void MainQueueDriver::rearm() {
    using namespace std::chrono;
    const auto next = queue_->timeUntilNext();
    if (!next) {
        timer_.stop();
        return;
    }
    // Rounded up: a timer that fires before the item is due would only spin.
    const auto ms = ceil<milliseconds>(*next).count();
    timer_.start(static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max())));
}

void MainQueueDriver::fire() {
    queue_->runDue();
    rearm();
}

} // namespace lumaret
