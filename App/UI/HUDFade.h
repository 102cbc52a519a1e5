#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace lumaret {

// A fade of one value, stepped on the main queue about sixty times a second,
// so that it runs on a manual clock in tests as it runs on the event loop.
// Main thread only.
class HUDFade {
public:
    static constexpr double framesPerSecond = 60;

    using Step = std::function<void(double)>;

    HUDFade() = default;
    HUDFade(const HUDFade&) = delete;
    HUDFade& operator=(const HUDFade&) = delete;

    // Steps from `from` to `to` over `seconds`, the first step at once and the
    // last (exactly `to`) at the end, then calls `done`. Starting again or
    // cancel() drops the rest of a running fade, its `done` included.
    void start(double from, double to, double seconds, Step step, std::function<void()> done = {});
    void cancel();
    bool isRunning() const { return running_; }

private:
    struct State {
        std::uint64_t generation = 0;
    };

    void frame(std::uint64_t generation, double value, bool last);

    std::shared_ptr<State> state_ = std::make_shared<State>();
    Step step_;
    std::function<void()> done_;
    bool running_ = false;
};

} // namespace lumaret
