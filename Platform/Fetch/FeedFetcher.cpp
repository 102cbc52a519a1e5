/*
 * Keeps one process-wide fetcher in a function-local static, built lazily by shared() and replaced
 * by install().
 */
#include "Platform/Fetch/FeedFetcher.h"

#include "Platform/Fetch/HelperFeedFetcher.h"
#include "Platform/Process/BundledProgram.h"

namespace lumaret {

namespace {

std::shared_ptr<FeedFetcher>& installedFetcher() {
    static std::shared_ptr<FeedFetcher> fetcher;
    return fetcher;
}

} // namespace

FeedFetcher& FeedFetcher::shared() {
    auto& fetcher = installedFetcher();
    // After install(nullptr), the next call builds the helper fetcher again from the bundled
    // lumaret-fetch program.
    if (!fetcher)
        fetcher = std::make_shared<HelperFeedFetcher>(bundledProgramPath("lumaret-fetch"));
    return *fetcher;
}

void FeedFetcher::install(std::shared_ptr<FeedFetcher> fetcher) {
    installedFetcher() = std::move(fetcher);
}

} // namespace lumaret
