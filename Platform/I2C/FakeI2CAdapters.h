#pragma once

#include "Platform/I2C/I2CAdapters.h"
#include "Platform/I2C/Sleeper.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lumaret {

// Test double: adapters that answer as a test scripts them and record every
// transfer. Safe from any thread.
class FakeI2CAdapters final : public I2CAdapters,
                              public std::enable_shared_from_this<FakeI2CAdapters> {
public:
    // How one adapter behaves. An adapter that was never scripted does not open.
    struct Script {
        bool opens = true;
        bool writes = true;
        bool reads = true;
        // Each read takes the next reply; the last one repeats once the others are used.
        std::deque<std::vector<std::uint8_t>> replies{};
    };

    enum class Kind { write, read };
    struct Transfer {
        std::string adapter{};
        Kind kind = Kind::write;
        std::vector<std::uint8_t> bytes{}; // written, or returned by a read
        Sleeper::Clock::time_point at{};   // the sleeper's time when it started
        bool operator==(const Transfer&) const = default;
    };

    // With a sleeper, transfers are stamped with its time and each write costs
    // `writeCost` of it.
    explicit FakeI2CAdapters(std::shared_ptr<Sleeper> sleeper = nullptr,
                             Sleeper::Clock::duration writeCost = {})
        : sleeper_(std::move(sleeper)), writeCost_(writeCost) {}

    void script(const std::string& adapter, Script script);
    void addReply(const std::string& adapter, std::vector<std::uint8_t> reply);

    std::unique_ptr<I2CBus> open(const std::string& adapter, std::uint8_t address) override;

    std::vector<Transfer> transfers() const;
    std::vector<Transfer> writes() const;
    // Every open, in order, with the address asked for.
    std::vector<std::pair<std::string, std::uint8_t>> opens() const;
    // Waits until `done` holds for the transfers so far (tests with real
    // threads); true when it did before the timeout.
    bool waitUntil(const std::function<bool(const std::vector<Transfer>&)>& done,
                   std::chrono::milliseconds timeout) const;
    // Buses opened and not yet closed.
    int openBuses() const;
    void clear();

private:
    class Bus;
    friend class Bus;
    bool write(const std::string& adapter, std::span<const std::uint8_t> bytes);
    bool read(const std::string& adapter, std::span<std::uint8_t> buffer);
    bool recordRead(const std::string& adapter, std::span<std::uint8_t> buffer);
    void closed();
    Sleeper::Clock::time_point stamp() const;

    const std::shared_ptr<Sleeper> sleeper_;
    const Sleeper::Clock::duration writeCost_;
    mutable std::mutex mutex_;
    mutable std::condition_variable transferred_;
    std::map<std::string, Script> scripts_;
    std::vector<Transfer> transfers_;
    std::vector<std::pair<std::string, std::uint8_t>> opens_;
    int openBuses_ = 0;
};

} // namespace lumaret
