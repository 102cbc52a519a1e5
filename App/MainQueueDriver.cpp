#include "App/MainQueueDriver.h"

#include "Platform/Dispatch/EventLoopQueue.h"

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

namespace lumaret {

namespace {

void drain(int fd) {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto read = ::read(fd, &count, sizeof count);
}

} // namespace

MainQueueDriver::MainQueueDriver(QObject* parent)
    : QObject(parent), queue_(std::make_shared<EventLoopQueue>()),
      // The queue's clock is the steady clock, which is CLOCK_MONOTONIC here.
      timerFd_(::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK)),
      wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (timerFd_ >= 0) {
        timerNotifier_ = std::make_unique<QSocketNotifier>(timerFd_, QSocketNotifier::Read);
        connect(timerNotifier_.get(), &QSocketNotifier::activated, this, &MainQueueDriver::fire);
    }
    if (wakeFd_ >= 0) {
        wakeNotifier_ = std::make_unique<QSocketNotifier>(wakeFd_, QSocketNotifier::Read);
        connect(wakeNotifier_.get(), &QSocketNotifier::activated, this, &MainQueueDriver::woken);
    }
    // The wake-up may come from any thread and must not run work: it only asks
    // the GUI thread to look at the queue again. Several wake-ups before the
    // loop looks add up in the counter and cost one look.
    queue_->setWakeup([fd = wakeFd_] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
    });
    DispatchQueue::setMain(queue_);
    rearm();
}

MainQueueDriver::~MainQueueDriver() {
    queue_->setWakeup(nullptr);
    if (DispatchQueue::mainShared() == queue_)
        DispatchQueue::setMain(nullptr);
    timerNotifier_.reset();
    wakeNotifier_.reset();
    if (timerFd_ >= 0)
        ::close(timerFd_);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void MainQueueDriver::rearm() {
    using namespace std::chrono;
    const auto next = queue_->timeUntilNext();
    itimerspec spec{};
    if (next) {
        // Absolute, from the queue's own clock: the timer fires when the item is
        // due, never before (which would only spin). A zero time disarms, so an
        // item due now asks for the earliest nanosecond instead.
        const auto due = steady_clock::now().time_since_epoch() + *next;
        const auto whole = duration_cast<seconds>(due);
        spec.it_value.tv_sec = static_cast<time_t>(whole.count());
        spec.it_value.tv_nsec = static_cast<long>(duration_cast<nanoseconds>(due - whole).count());
        if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0)
            spec.it_value.tv_nsec = 1;
    }
    armed_ = next.has_value();
    if (timerFd_ >= 0)
        ::timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &spec, nullptr);
}

void MainQueueDriver::fire() {
    drain(timerFd_);
    queue_->runDue();
    rearm();
}

void MainQueueDriver::woken() {
    drain(wakeFd_);
    // Work due now runs at once rather than after a trip through the timer.
    queue_->runDue();
    rearm();
}

} // namespace lumaret
