#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace lumaret {

// What fetching a small document gave: its body, or why there is none.
struct FetchResult {
    // The answer's bytes; one byte more than the limit asked for means there
    // was more (and the rest was never read).
    std::optional<std::string> body;
    // Why there is no body, in words fit to show.
    std::string error;

    bool operator==(const FetchResult&) const = default;
};

// Fetches a small document from the network outside this process, so that the
// process itself maps no network library. Main thread only; the completion runs
// on the main thread, exactly once, never from within `fetch`.
class FeedFetcher {
public:
    using Completion = std::function<void(FetchResult)>;

    virtual ~FeedFetcher() = default;

    // Fetches `url` (passed on as one argument, never through a shell), reading
    // at most `maximumSize` + 1 bytes; past `timeout` the fetch is stopped and
    // fails.
    virtual void fetch(const std::string& url, std::size_t maximumSize,
                       std::chrono::milliseconds timeout, Completion done) = 0;

    // By default our lumaret-fetch program, installed beside the application.
    static FeedFetcher& shared();
    // Replaces the fetcher (tests); nullptr restores the default.
    static void install(std::shared_ptr<FeedFetcher> fetcher);
};

} // namespace lumaret
