/*
 * Scripts each adapter's behaviour and records every open and transfer under one mutex. Each Bus
 * handed out holds a shared pointer back to these adapters and forwards its writes and reads to
 * them, so the adapters outlive their buses. Writes and reads wake waitUntil through the condition
 * variable after the lock is released. The open count rises in open and falls as each Bus is
 * destroyed.
 */
#include "Platform/I2C/FakeI2CAdapters.h"

#include <algorithm>

namespace lumaret {

class FakeI2CAdapters::Bus final : public I2CBus {
public:
    Bus(std::shared_ptr<FakeI2CAdapters> owner, std::string adapter)
        : owner_(std::move(owner)), adapter_(std::move(adapter)) {}
    // Balances the increment in open(), so the count moves only for buses that open actually
    // returned.
    ~Bus() override { owner_->closed(); }

    bool write(std::span<const std::uint8_t> bytes) override {
        return owner_->write(adapter_, bytes);
    }
    bool read(std::span<std::uint8_t> buffer) override { return owner_->read(adapter_, buffer); }

private:
    std::shared_ptr<FakeI2CAdapters> owner_;
    std::string adapter_;
};

void FakeI2CAdapters::script(const std::string& adapter, Script script) {
    std::lock_guard lock(mutex_);
    scripts_[adapter] = std::move(script);
}

void FakeI2CAdapters::addReply(const std::string& adapter, std::vector<std::uint8_t> reply) {
    std::lock_guard lock(mutex_);
    scripts_[adapter].replies.push_back(std::move(reply));
}

std::unique_ptr<I2CBus> FakeI2CAdapters::open(const std::string& adapter, std::uint8_t address) {
    {
        std::lock_guard lock(mutex_);
        opens_.emplace_back(adapter, address);
        const auto script = scripts_.find(adapter);
        // The open is recorded even when refused, so opens() lists failed attempts too; a refused
        // open leaves the bus count unchanged.
        if (!isAdapterName(adapter) || script == scripts_.end() || !script->second.opens)
            return nullptr;
        ++openBuses_;
    }
    // shared_from_this needs these adapters to be held by a shared_ptr already; it runs after the
    // lock is released.
    return std::make_unique<Bus>(shared_from_this(), adapter);
}

Sleeper::Clock::time_point FakeI2CAdapters::stamp() const {
    return sleeper_ ? sleeper_->now() : Sleeper::Clock::time_point{};
}

bool FakeI2CAdapters::write(const std::string& adapter, std::span<const std::uint8_t> bytes) {
    // The stamp is taken before the write cost is slept, so it marks the transfer's start; with a
    // 5 ms cost, two back-to-back writes are stamped 5 ms apart.
    const auto at = stamp();
    if (sleeper_ && writeCost_ > Sleeper::Clock::duration::zero())
        sleeper_->sleepFor(writeCost_);
    bool accepted = false;
    {
        std::lock_guard lock(mutex_);
        transfers_.push_back({adapter, Kind::write, {bytes.begin(), bytes.end()}, at});
        // The write is recorded whether or not the script accepts it.
        accepted = scripts_[adapter].writes;
    }
    transferred_.notify_all();
    return accepted;
}

bool FakeI2CAdapters::read(const std::string& adapter, std::span<std::uint8_t> buffer) {
    const bool answered = recordRead(adapter, buffer);
    transferred_.notify_all();
    return answered;
}

bool FakeI2CAdapters::recordRead(const std::string& adapter, std::span<std::uint8_t> buffer) {
    const auto at = stamp();
    std::lock_guard lock(mutex_);
    Script& script = scripts_[adapter];
    // A refused or unanswered read is still recorded, with no bytes.
    if (!script.reads || script.replies.empty()) {
        transfers_.push_back({adapter, Kind::read, {}, at});
        return false;
    }
    // Copied rather than moved because the last reply stays queued for the reads after it.
    const std::vector<std::uint8_t> reply = script.replies.front();
    if (script.replies.size() > 1)
        script.replies.pop_front();
    // With a 3-byte reply into a 5-byte buffer, the last two bytes stay zero, all five are
    // recorded, and the read returns false.
    std::fill(buffer.begin(), buffer.end(), std::uint8_t{0});
    const std::size_t count = std::min(buffer.size(), reply.size());
    std::copy_n(reply.begin(), count, buffer.begin());
    transfers_.push_back({adapter, Kind::read, {buffer.begin(), buffer.end()}, at});
    return count == buffer.size();
}

void FakeI2CAdapters::closed() {
    std::lock_guard lock(mutex_);
    --openBuses_;
}

std::vector<FakeI2CAdapters::Transfer> FakeI2CAdapters::transfers() const {
    std::lock_guard lock(mutex_);
    return transfers_;
}

std::vector<FakeI2CAdapters::Transfer> FakeI2CAdapters::writes() const {
    std::lock_guard lock(mutex_);
    std::vector<Transfer> out;
    std::copy_if(transfers_.begin(), transfers_.end(), std::back_inserter(out),
                 [](const Transfer& t) { return t.kind == Kind::write; });
    return out;
}

std::vector<std::pair<std::string, std::uint8_t>> FakeI2CAdapters::opens() const {
    std::lock_guard lock(mutex_);
    return opens_;
}

bool FakeI2CAdapters::waitUntil(const std::function<bool(const std::vector<Transfer>&)>& done,
                                std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting and after each wake-up, under the lock, so done sees
    // transfers_ unchanged while it runs.
    return transferred_.wait_for(lock, timeout, [&] { return done(transfers_); });
}

int FakeI2CAdapters::openBuses() const {
    std::lock_guard lock(mutex_);
    return openBuses_;
}

void FakeI2CAdapters::clear() {
    std::lock_guard lock(mutex_);
    transfers_.clear();
    // Scripts and the open-bus count are kept.
    opens_.clear();
}

} // namespace lumaret
