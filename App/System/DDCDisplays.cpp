/*
 * Keeps the registry of external displays reachable over DDC/CI, with their brightness levels.
 * Port matching and reads run on a serial queue and then hop back to the main thread, where
 * ports_, failed_, known_ and writes_ are kept. Each hop checks a generation number, so results of
 * a superseded refresh are dropped, and a weak pointer, so a registry that is gone is left alone.
 * Writes go through a latest-wins writer. After finish drains the queue, refresh, set, read and
 * refreshLevel do nothing.
 */
#include "App/System/DDCDisplays.h"

#include "Kit/Display/DDCScale.h"
#include "Kit/Log.h"
#include "Platform/Dispatch/SerialQueue.h"
#include "Platform/Power/WakeEvents.h"
#include "Platform/Screens/ScreenList.h"
#include "Platform/Sysfs/DisplayDirectory.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>

namespace lumaret {

namespace {

// Seconds on the steady clock, the default time source for when a level was last known.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Once the registry has finished, DDC work still running keeps its results to
// itself: the main thread is going away.
void onMain(const std::atomic<bool>& quitting, std::function<void()> work) {
    // quitting is read from the DDC queue, hence atomic; work dropped here never runs at all.
    if (quitting.load())
        return;
    DispatchQueue::mainShared()->async(std::move(work));
}

std::mutex sharedMutex;
std::shared_ptr<DDCDisplays>& installed() {
    // Never destroyed at exit: destroying the registry would join its queue
    // while the queue's last write still needs objects that are gone by then.
    static auto* registry = new std::shared_ptr<DDCDisplays>;
    return *registry;
}

} // namespace

// A null queue or clock falls back to a private serial queue and steady seconds, so either can be
// supplied instead.
DDCDisplays::DDCDisplays(std::shared_ptr<DispatchQueue> queue, std::function<double()> now)
    : queue_(queue ? std::move(queue) : std::make_shared<SerialQueue>("com.lumaret.ddc")),
      now_(now ? std::move(now) : steadySeconds),
      writer_(LatestWins<Write>::make(*queue_, [](Write write) {
          // A rejected write goes unnoticed: the level is already recorded, and
          // the next change writes again.
          write.port->write(DDC::brightness, write.value);
      })) {}

DDCDisplays& DDCDisplays::shared() {
    // Work still on the DDC queue when the process ends hops to the main queue:
    // making sure it exists first makes it outlive the registry.
    DispatchQueue::mainShared();
    // The mutex guards creation and replacement; the returned reference stays valid only while
    // this registry remains installed.
    std::lock_guard lock(sharedMutex);
    auto& registry = installed();
    if (!registry)
        registry = std::make_shared<DDCDisplays>();
    return *registry;
}

void DDCDisplays::setShared(std::shared_ptr<DDCDisplays> registry) {
    std::shared_ptr<DDCDisplays> previous;
    {
        std::lock_guard lock(sharedMutex);
        previous = std::exchange(installed(), std::move(registry));
    }
    // The previous registry is released after the mutex is unlocked, so its destruction does not
    // run under it.
    previous.reset();
}

void DDCDisplays::start() {
    // Subscribes only once; a second start does nothing.
    if (!observers_.empty())
        return;
    std::weak_ptr<DDCDisplays> weak = weak_from_this();
    observers_.push_back(ScreenList::shared()->onChange([weak] {
        if (const auto self = weak.lock())
            self->refresh();
    }));
    observers_.push_back(WakeEvents::shared().subscribe([weak] {
        // After a wake, the refresh is delayed by 2 s on the main queue, and the weak pointer is
        // checked only when it fires.
        DispatchQueue::mainShared()->asyncAfter(2.0, [weak] {
            if (const auto self = weak.lock())
                self->refresh();
        });
    }));
    refresh();
}

std::vector<std::uint32_t> DDCDisplays::externalDisplays() {
    std::vector<std::uint32_t> ids;
    for (const auto& display : DisplayDirectory::shared()->onlineDisplays()) {
        if (!display.connector.builtIn)
            ids.push_back(display.id);
    }
    return ids;
}

bool DDCDisplays::finish(double timeout) {
    if (finished_)
        return true;
    // Set before draining, so no later refresh, set or read queues more work behind the marker.
    finished_ = true;
    // Work queued before this point runs first, a slide's last write included.
    auto drained = std::make_shared<std::promise<void>>();
    auto done = drained->get_future();
    queue_->async([drained] { drained->set_value(); });
    const bool finished =
        done.wait_for(std::chrono::duration<double>(timeout)) == std::future_status::ready;
    if (!finished)
        Log::app().error("DDC: work still running at quit is left unfinished");
    // Set even when the drain timed out, so work still running on the queue posts nothing to the
    // main queue.
    quitting_->store(true);
    return finished;
}

void DDCDisplays::refresh() {
    if (finished_)
        return;
    // Bumping the generation invalidates the replies of every earlier refresh, and of reads and
    // level refreshes begun before it.
    const int generation = ++generation_;
    std::vector<DDCMatch::Display> records;
    // Display info is gathered here on the main thread; matching and reads happen on the queue.
    for (const std::uint32_t id : externalDisplays()) {
        if (auto record = DDCPort::info(id))
            records.push_back(std::move(*record));
    }
    std::weak_ptr<DDCDisplays> weak = weak_from_this();
    queue_->async([weak, quitting = quitting_, generation, records = std::move(records)] {
        Ports ports = DDCPort::match(records);
        Readings readings;
        for (const auto& [id, port] : ports) {
            if (const auto reading = port->read(DDC::brightness))
                readings.emplace(id, *reading);
        }
        onMain(*quitting,
               [weak, generation, ports = std::move(ports), readings = std::move(readings)] {
                   if (const auto self = weak.lock())
                       self->finishRefresh(generation, ports, readings);
               });
    });
}

void DDCDisplays::finishRefresh(int generation, Ports ports, Readings readings) {
    if (generation != generation_)
        return;
    ports_ = std::move(ports);
    failed_.clear();
    for (const auto& [id, port] : ports_) {
        // A matched port that gave no brightness reading is marked failed.
        if (!readings.contains(id))
            failed_.insert(id);
    }
    known_.clear();
    for (const auto& [id, reading] : readings)
        known_[id] = fresh(reading);
    Log::app().info("DDC: %{public}ld channel(s), %{public}ld not answering",
                    static_cast<long>(ports_.size()), static_cast<long>(failed_.size()));
    changed();
}

// No written value is recorded, so the next set always writes, whatever its raw value.
DDCDisplays::Known DDCDisplays::fresh(const DDC::Reading& reading) const {
    return {DDCScale::level(reading), reading.max, now_(), std::nullopt};
}

void DDCDisplays::changed() {
    if (onChange)
        onChange();
}

std::optional<double> DDCDisplays::level(std::uint32_t id) const {
    if (!ports_.contains(id) || failed_.contains(id))
        return std::nullopt;
    const auto known = known_.find(id);
    if (known == known_.end())
        return std::nullopt;
    return known->second.level;
}

void DDCDisplays::set(double level, std::uint32_t on) {
    if (finished_)
        return;
    const auto port = ports_.find(on);
    const auto known = known_.find(on);
    if (port == ports_.end() || known == known_.end())
        return;
    Known& entry = known->second;
    // The level and time are recorded at once, so level() reflects the change before the write
    // lands.
    const std::uint16_t raw = DDCScale::value(level, entry.max);
    entry.level = level;
    entry.at = now_();
    // Levels closer together than one raw step need no second write.
    if (entry.written == raw)
        return;
    entry.written = raw;
    ++writes_[on];
    // Counting writes lets refreshLevel tell whether one of its readings raced a write.
    writer_->submit(Write{port->second, raw});
}

void DDCDisplays::read(std::uint32_t id, std::function<void(std::optional<double>)> done) {
    const auto port = ports_.find(id);
    if (port == ports_.end() || finished_) {
        done(std::nullopt);
        return;
    }
    const int generation = generation_;
    std::weak_ptr<DDCDisplays> weak = weak_from_this();
    queue_->async([weak, quitting = quitting_, generation, id, port = port->second,
                   done = std::move(done)]() mutable {
        const auto reading = port->read(DDC::brightness);
        onMain(*quitting, [weak, generation, id, reading, done = std::move(done)] {
            const auto self = weak.lock();
            // A reply from before a refresh reports nothing, rather than a level for a port that
            // may no longer be current.
            if (!self || self->generation_ != generation) {
                done(std::nullopt);
                return;
            }
            if (reading) {
                self->known_[id] = self->fresh(*reading);
                done(DDCScale::level(*reading));
                return;
            }
            // changed fires only when the display newly fails.
            if (self->failed_.insert(id).second)
                self->changed();
            done(std::nullopt);
        });
    });
}

void DDCDisplays::refreshLevel(std::uint32_t id, double olderThan) {
    const auto port = ports_.find(id);
    const auto known = known_.find(id);
    if (port == ports_.end() || failed_.contains(id) || known == known_.end() || finished_)
        return;
    // Written as a negation, so a NaN age or threshold also skips the read.
    if (!(now_() - known->second.at > olderThan))
        return;
    const int generation = generation_;
    const auto written = writes_.find(id);
    const std::optional<int> writes =
        written == writes_.end() ? std::nullopt : std::optional(written->second);
    std::weak_ptr<DDCDisplays> weak = weak_from_this();
    queue_->async([weak, quitting = quitting_, generation, id, writes, port = port->second] {
        const auto reading = port->read(DDC::brightness);
        // A failed background read is ignored here: unlike read, it does not mark the display
        // failed.
        if (!reading)
            return;
        onMain(*quitting, [weak, generation, id, writes, reading] {
            const auto self = weak.lock();
            if (!self || self->generation_ != generation)
                return;
            const auto now = self->writes_.find(id);
            const std::optional<int> current =
                now == self->writes_.end() ? std::nullopt : std::optional(now->second);
            // A write submitted after the read began makes the reading stale.
            if (current == writes)
                self->known_[id] = self->fresh(*reading);
        });
    });
}

} // namespace lumaret
