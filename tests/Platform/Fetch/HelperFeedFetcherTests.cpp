/*
 * Runs HelperFeedFetcher against small shell-script helpers written into a scratch folder and
 * checks what the fetch callback receives. Results come back through the main DispatchQueue, which
 * is a ManualQueue here that the test advances by hand, so the fetch timeout runs on that queue's
 * clock rather than on wall time. settle() polls the Qt event loop and drains the queue until a
 * result arrives. start() lets its fetcher go out of scope at once, so each result must arrive
 * without that object.
 */
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Fetch/HelperFeedFetcher.h"

#include "tests/Platform/Process/ScratchFolder.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <optional>

namespace lumaret {
namespace {

using namespace std::chrono_literals;
using testing::ScratchFolder;

constexpr std::size_t limit = 1000;

class HelperFeedFetcherTest : public ::testing::Test {
protected:
    // One QCoreApplication serves the whole run; argc and argv are static because Qt keeps
    // referring to them after construction.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "fetch";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr)
            new QCoreApplication(argc, argv);
    }
    void SetUp() override { DispatchQueue::setMain(main); }
    void TearDown() override { DispatchQueue::setMain(nullptr); }

    // Starts a fetch through a helper that runs `body` (a shell script).
    void start(const std::string& body, const std::string& url = "https://example.org/feed") {
        HelperFeedFetcher fetcher(folder.script("helper", body));
        // The 15 second timeout is measured on the ManualQueue, which the timeout test advances.
        fetcher.fetch(url, limit, 15s, [this](FetchResult r) { result = std::move(r); });
    }
    // Waits (as a bound, not a delay) for the helper's end to come through.
    bool settle() {
        return QTest::qWaitFor(
            [this] {
                // Zero seconds runs what is already due without moving the clock toward the
                // timeout.
                main->advance(0);
                return result.has_value();
            },
            10000);
    }

    ScratchFolder folder;
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    std::optional<FetchResult> result;
};

TEST_F(HelperFeedFetcherTest, TheAddressIsOneArgumentAndTheOutputIsTheBody) {
    // The script prints its argument count and first argument. Spaces, a semicolon and $(id) in
    // the address must come through as one literal argument, giving 1|address|.
    start(R"(printf '%s|' "$#" "$1")", "https://example.org/a b;rm -rf ~|$(id)");
    ASSERT_TRUE(settle());
    EXPECT_EQ(*result, (FetchResult{"1|https://example.org/a b;rm -rf ~|$(id)|", {}}));
}

TEST_F(HelperFeedFetcherTest, TheHelperGetsNoDescriptorOfOursButTheStandardOnes) {
    // Opened without close-on-exec, as a careless library might.
    const int inherited = ::open("/dev/null", O_RDONLY); // NOLINT
    ASSERT_GE(inherited, 3);
    const std::string fd = std::to_string(inherited);
    // The helper's shell checks its own descriptor table for the inherited number.
    start("[ -e /proc/$$/fd/" + fd + " ] && echo open || echo closed");
    ASSERT_TRUE(settle());
    ::close(inherited);
    EXPECT_EQ(result->body, "closed\n");
}

TEST_F(HelperFeedFetcherTest, AHelperThatSaysTooMuchIsStoppedAtTheLimit) {
    // More than the limit, then it would hang on: only the kill ends it.
    start("head -c 5000 /dev/zero; exec sleep 60");
    ASSERT_TRUE(settle());
    ASSERT_TRUE(result->body);
    // The body is cut at limit + 1 bytes, although the helper wrote 5000 and would have kept
    // running.
    EXPECT_EQ(result->body->size(), limit + 1);
}

TEST_F(HelperFeedFetcherTest, AHelperThatTakesTooLongIsStoppedAtTheTimeout) {
    start(R"(echo "$$" > ")" + folder / "pid" + R"("; exec sleep 60)");
    // Waits until the helper is surely running before the clock moves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder.exists("pid"); }, 10000));
    main->advance(14.9);
    QCoreApplication::processEvents();
    // At 14.9 seconds the 15 second timeout has not yet passed.
    EXPECT_FALSE(result);
    // 0.2 more brings the clock to 15.1 seconds, past the timeout.
    main->advance(0.2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(*result, (FetchResult{std::nullopt, HelperFeedFetcher::tooSlow}));
}

TEST_F(HelperFeedFetcherTest, AFailingHelperGivesItsFirstLineAsTheReason) {
    struct Case {
        std::string body;
        std::string reason;
    };
    // The reason is the first line of standard error. Output on standard output with a failing
    // exit, or death by a signal, yields noReason and no body.
    const Case cases[] = {
        {"printf 'Host example.org not found\\nmore\\n' >&2; exit 1", "Host example.org not found"},
        {"printf 'partial'; exit 3", HelperFeedFetcher::noReason},
        {"kill -9 $$", HelperFeedFetcher::noReason},
    };
    for (const Case& c : cases) {
        // settle() waits for a value, so the previous case's result must be cleared first.
        result.reset();
        start(c.body);
        ASSERT_TRUE(settle()) << c.body;
        EXPECT_EQ(*result, (FetchResult{std::nullopt, c.reason})) << c.body;
    }
}

TEST_F(HelperFeedFetcherTest, AMissingHelperFailsLaterNotWithinTheCall) {
    HelperFeedFetcher fetcher(folder / "nowhere");
    fetcher.fetch("https://example.org/feed", limit, 15s,
                  [this](FetchResult r) { result = std::move(r); });
    // The callback has not run by the time fetch returns, even though the helper cannot be
    // started.
    EXPECT_FALSE(result);
    ASSERT_TRUE(settle());
    EXPECT_EQ(*result, (FetchResult{std::nullopt, HelperFeedFetcher::notStarted}));
}

} // namespace
} // namespace lumaret
