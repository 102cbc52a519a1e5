#pragma once

#include "App/System/DDCPort.h"
#include "Kit/Display/DDC.h"
#include "Kit/Display/LatestWins.h"
#include "Kit/Published.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace lumaret {

// The external displays whose brightness is set over DDC/CI: which answer,
// their last known levels, and the writes of a slide. All state lives on the
// main thread; every I2C exchange runs on the DDC queue, and results coming back
// are applied only while still current. Own it through a shared_ptr: work
// coming back holds it weakly.
class DDCDisplays final : public std::enable_shared_from_this<DDCDisplays> {
public:
    // `queue` runs the exchanges (a serial queue "com.lumaret.ddc" when
    // nullptr); `now` is the monotonic time in seconds (the steady clock when
    // empty).
    explicit DDCDisplays(std::shared_ptr<DispatchQueue> queue = nullptr,
                         std::function<double()> now = nullptr);
    DDCDisplays(const DDCDisplays&) = delete;
    DDCDisplays& operator=(const DDCDisplays&) = delete;

    // Seconds that quitting waits for the DDC queue to finish its work.
    static constexpr double quitTimeout = 1.0;

    // The process's registry. It is never destroyed: its queue may still be
    // busy with a display when the process ends.
    static DDCDisplays& shared();
    // Replaces the process's registry (tests); nullptr makes a fresh one on next use.
    static void setShared(std::shared_ptr<DDCDisplays> registry);

    // Called when the set of usable displays may have changed.
    std::function<void()> onChange;

    // Watches screen changes (refresh at once) and wake (refresh 2 s later),
    // then refreshes. A second call does nothing.
    void start();
    // Finds the displays that answer, in the background.
    void refresh();
    // The cached level; nothing without a port, for a failed display, or with
    // no level cached.
    std::optional<double> level(std::uint32_t id) const;
    // Records the level (0...1) and, when its raw value changes, writes it.
    void set(double level, std::uint32_t on);
    // Reads the level once; `done` runs on the main thread, at once when the
    // display has no port.
    void read(std::uint32_t id, std::function<void(std::optional<double>)> done);
    // Reads the level again in the background when the cached one is older
    // than `olderThan` seconds.
    void refreshLevel(std::uint32_t id, double olderThan);
    // At quit: lets the work already queued finish (the last write of a slide
    // included), waiting at most `timeout` seconds; true when it did. From then
    // on nothing new is queued, and results of work still running are dropped
    // instead of coming back to a main thread that is going away.
    bool finish(double timeout = quitTimeout);
    bool isFinished() const { return finished_; }

    const std::map<std::uint32_t, std::shared_ptr<DDCPort>>& ports() const { return ports_; }
    const std::set<std::uint32_t>& failed() const { return failed_; }
    // Refreshes started so far.
    int generation() const { return generation_; }
    DispatchQueue& queue() { return *queue_; }

private:
    struct Known {
        double level = 0;
        std::uint16_t max = 0;
        double at = 0;
        std::optional<std::uint16_t> written; // raw value submitted since the last read
    };
    struct Write {
        std::shared_ptr<DDCPort> port;
        std::uint16_t value = 0;
    };
    using Ports = std::map<std::uint32_t, std::shared_ptr<DDCPort>>;
    using Readings = std::map<std::uint32_t, DDC::Reading>;

    static std::vector<std::uint32_t> externalDisplays();
    void finishRefresh(int generation, Ports ports, Readings readings);
    Known fresh(const DDC::Reading& reading) const;
    void changed();

    // Declared first: the writer's drains run on it.
    const std::shared_ptr<DispatchQueue> queue_;
    const std::function<double()> now_;
    Ports ports_;
    std::set<std::uint32_t> failed_;
    std::map<std::uint32_t, Known> known_;
    int generation_ = 0;
    bool finished_ = false;
    // Read by the DDC queue's work, which may outlive the registry's interest.
    std::shared_ptr<std::atomic<bool>> quitting_ = std::make_shared<std::atomic<bool>>(false);
    std::map<std::uint32_t, int> writes_;
    std::vector<Subscription> observers_;
    std::shared_ptr<LatestWins<Write>> writer_;
};

} // namespace lumaret
