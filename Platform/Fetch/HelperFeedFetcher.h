#pragma once

#include "Platform/Fetch/FeedFetcher.h"

namespace lumaret {

// The Linux fetcher: runs a helper program (`program URL`) that writes the body
// to its standard output and, when it fails, one line to its standard error and
// exits non-zero. The helper is killed once it has written more than the limit
// or when the timeout (on the main queue) passes.
class HelperFeedFetcher final : public FeedFetcher {
public:
    // What a fetch fails with when the helper did not say why.
    static constexpr const char* notStarted = "the update helper could not be started";
    static constexpr const char* tooSlow = "the update feed did not answer in time";
    static constexpr const char* noReason = "the update helper stopped without an answer";

    explicit HelperFeedFetcher(std::string program) : program_(std::move(program)) {}

    void fetch(const std::string& url, std::size_t maximumSize, std::chrono::milliseconds timeout,
               Completion done) override;

private:
    std::string program_;
};

} // namespace lumaret
