#pragma once

#include "Platform/Fetch/FeedFetcher.h"

#include <vector>

namespace lumaret {

// Test double: records every fetch and completes it when the test says.
class FakeFeedFetcher final : public FeedFetcher {
public:
    struct Call {
        std::string url;
        std::size_t maximumSize = 0;
        std::chrono::milliseconds timeout{0};
        Completion done;
    };

    void fetch(const std::string& url, std::size_t maximumSize, std::chrono::milliseconds timeout,
               Completion done) override {
        calls_.push_back({url, maximumSize, timeout, std::move(done)});
    }

    const std::vector<Call>& calls() const { return calls_; }
    // Completes the oldest fetch still open; false when none is.
    bool complete(FetchResult result) {
        if (completed_ >= calls_.size())
            return false;
        // The completion may fetch again, which grows the list.
        const Completion done = calls_[completed_++].done;
        done(std::move(result));
        return true;
    }

private:
    std::vector<Call> calls_;
    std::size_t completed_ = 0;
};

} // namespace lumaret
