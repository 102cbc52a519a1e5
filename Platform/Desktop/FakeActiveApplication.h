#pragma once

#include "Platform/Desktop/ActiveApplication.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <vector>

namespace lumaret {

// Test double: the test sets what is in front and activates applications;
// activations reach the watchers through the main queue, as on a desktop.
class FakeActiveApplication final : public ActiveApplication {
public:
    std::optional<std::string> frontmostID() override { return frontmost; }
    std::vector<std::string> runningIDs() override { return running; }

    std::unique_ptr<Watch> watch(Handler onActivate) override {
        ++watchCount;
        auto alive = std::make_shared<bool>(true);
        handlers_.push_back({alive, std::move(onActivate)});
        return std::make_unique<FakeWatch>(alive);
    }

    // Posts one activation of `id` to every live watcher.
    void activate(std::optional<std::string> id) {
        frontmost = id;
        for (const auto& [alive, handler] : handlers_) {
            DispatchQueue::main().async([alive = alive, handler = handler, id] {
                if (*alive)
                    handler(id);
            });
        }
    }

    std::optional<std::string> frontmost;
    std::vector<std::string> running;
    int watchCount = 0;

private:
    class FakeWatch final : public Watch {
    public:
        explicit FakeWatch(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
        ~FakeWatch() override { *alive_ = false; }

    private:
        std::shared_ptr<bool> alive_;
    };

    std::vector<std::pair<std::shared_ptr<bool>, Handler>> handlers_;
};

} // namespace lumaret
