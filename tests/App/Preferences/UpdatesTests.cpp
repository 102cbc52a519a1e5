/*
 * Tests UpdateFeed's parsing and version comparison, and the check flow in Updates. Before each
 * test a FakeFeedFetcher is installed as the FeedFetcher, and after it the fetcher is removed.
 * checkForUpdates starts at most one fetch at a time. The fake's complete() delivers the answer,
 * which Updates turns into an Outcome for the presenter given to setPresenter. message() and
 * makeWindow() render an outcome as text and as a QMessageBox, and the suite creates a
 * QGuiApplication once for those windows.
 */
#include "App/UpdateFeed.h"
#include "App/Updates.h"
#include "Platform/Fetch/FakeFeedFetcher.h"
#include "Platform/Log/CapturingLogSink.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace lumaret {
namespace {

TEST(UpdateFeed, ReadsVersionAndHttpsPageOnly) {
    // Only an object with a dotted numeric version string and an https url parses.
    EXPECT_EQ(UpdateFeed::parse(R"({"version":"1.2.0","url":"https://example.org/get"})"),
              (UpdateFeed::Release{"1.2.0", "https://example.org/get"}));
    // Rejected: an http url, a file url, a version that is not numeric, a version that is a number
    // rather than a string, an array, a truncated object and empty text.
    for (const char* bad : {R"({"version":"1.2.0","url":"http://example.org/get"})",
                            R"({"version":"1.2.0","url":"file:///etc/passwd"})",
                            R"({"version":"1.x","url":"https://example.org/get"})",
                            R"({"version":2,"url":"https://example.org/get"})", "[]", "{", ""})
        EXPECT_FALSE(UpdateFeed::parse(bad).has_value()) << bad;
}

TEST(UpdateFeed, ComparesDottedVersionsNumerically) {
    // Parts compare as numbers, so 10 beats 9. A missing part counts as zero, so 1.2 equals 1.2.0,
    // and an empty part such as in 1..2 gives no result.
    EXPECT_EQ(UpdateFeed::compare("1.10.0", "1.9.9"), 1);
    EXPECT_EQ(UpdateFeed::compare("1.2", "1.2.0"), 0);
    EXPECT_EQ(UpdateFeed::compare("0.9", "1.0.0"), -1);
    EXPECT_FALSE(UpdateFeed::compare("1..2", "1.0").has_value());
    EXPECT_TRUE(UpdateFeed::isFetchable("https://updates.example.org/feed.json"));
    // Plain http is fetchable only for the loopback address; any other host must use https.
    EXPECT_TRUE(UpdateFeed::isFetchable("http://127.0.0.1:8080/feed.json"));
    EXPECT_FALSE(UpdateFeed::isFetchable("http://updates.example.org/feed.json"));
}

// The outcome of one check whose fetch gets `result`.
std::optional<Updates::Outcome> check(Updates& updates, FakeFeedFetcher& fetcher,
                                      std::optional<FetchResult> result) {
    // Stays nullopt when the presenter is never called during this check.
    std::optional<Updates::Outcome> outcome;
    updates.setPresenter([&](const Updates::Outcome& o) { outcome = o; });
    updates.checkForUpdates();
    if (result) {
        // The fake must have a fetch waiting; cases that are answered without a fetch pass nullopt
        // and skip this.
        EXPECT_TRUE(fetcher.complete(*result));
    }
    return outcome;
}

class UpdatesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "updates";
        static char* argv[] = {name, nullptr};
        // Created only when no application exists yet, so suites in the same binary can share it.
        if (QCoreApplication::instance() == nullptr)
            new QGuiApplication(argc, argv);
    }
    // Every Updates built in a test fetches through this fake.
    void SetUp() override { FeedFetcher::install(fetcher); }
    void TearDown() override { FeedFetcher::install(nullptr); }

    std::shared_ptr<FakeFeedFetcher> fetcher = std::make_shared<FakeFeedFetcher>();
    const QString feed = QStringLiteral("https://updates.example.org/feed.json");
};

TEST_F(UpdatesTest, WithoutAFeedItSaysWhereUpdatesComeFrom) {
    // An empty feed address means nothing is fetched: the outcome is noFeed, presented at once.
    Updates updates(QString(), QStringLiteral("1.0.0"));
    EXPECT_TRUE(updates.started());
    const auto outcome = check(updates, *fetcher, std::nullopt);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Updates::Outcome::Kind::noFeed);
    EXPECT_EQ(
        Updates::message(*outcome),
        QStringLiteral("Lumaret 1.0.0 is installed. Updates come from your package manager."));
    EXPECT_TRUE(fetcher->calls().empty());
}

TEST_F(UpdatesTest, ACopyBuiltFromSourceSaysHowToUpdateIt) {
    // A source installation changes only the wording of the no-feed outcome.
    Updates updates(QString(), QStringLiteral("1.0.0"), Updates::Installation::source);
    const auto outcome = check(updates, *fetcher, std::nullopt);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(Updates::message(*outcome),
              QStringLiteral("Lumaret 1.0.0 was built from source. To update it, pull the latest "
                             "source and build it again."));
}

TEST_F(UpdatesTest, WordsFromOutsideAreShownAndLoggedAsOnePlainLine) {
    ScopedLogCapture log;
    // Each reason from the fetch must come back shown and logged as the same single line. Markup
    // is kept as text, the non-printing bytes of the third case are replaced and its line break
    // becomes a space, and 5000 characters are cut to longestOutsideText.
    const struct {
        std::string reason;
        QString shown;
    } cases[] = {
        {R"(<img src="/dev/zero">)", QStringLiteral(R"(<img src="/dev/zero">)")},
        {R"(<a href="file:///etc/passwd">Install the update</a>)",
         QStringLiteral(R"(<a href="file:///etc/passwd">Install the update</a>)")},
        {"busy\x1b[2J\xe2\x80\xae"
         "evil\nsecond line",
         QString::fromUtf8("busy\xef\xbf\xbd[2J\xef\xbf\xbd"
                           "evil second line")},
        {std::string(5000, 'x'), QString(Updates::longestOutsideText, QLatin1Char('x'))},
    };
    for (const auto& c : cases) {
        Updates updates(feed, QStringLiteral("1.0.0"));
        // A failed fetch has no body; its second member is the reason.
        const auto outcome = check(updates, *fetcher, FetchResult{std::nullopt, c.reason});
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->error, c.shown);
        EXPECT_EQ(log.messages().back(), "update check failed: " + c.shown.toStdString());

        std::unique_ptr<QMessageBox> window(Updates::makeWindow(*outcome));
        // Plain text keeps markup in the reason from being rendered, and one button leaves no link
        // to follow.
        EXPECT_EQ(window->textFormat(), Qt::PlainText);
        EXPECT_EQ(window->text(), QStringLiteral("Could not check for updates: ") + c.shown);
        // Only the Close button: nothing in the text can be followed.
        EXPECT_EQ(window->buttons().size(), 1);
    }
}

TEST_F(UpdatesTest, TheFeedIsFetchedOutsideWithItsLimits) {
    Updates updates(feed, QStringLiteral("1.0.0"));
    std::optional<Updates::Outcome> outcome;
    updates.setPresenter([&](const Updates::Outcome& o) { outcome = o; });
    updates.checkForUpdates();
    // The first fetch is still pending, so this call starts none.
    updates.checkForUpdates(); // one check at a time
    ASSERT_EQ(fetcher->calls().size(), 1u);
    EXPECT_EQ(fetcher->calls()[0].url, feed.toStdString());
    // 64 KiB is the largest feed the fetch may return.
    EXPECT_EQ(fetcher->calls()[0].maximumSize, 64u * 1024);
    // The fetcher's own 15 s come first; the process is stopped a little later.
    EXPECT_GE(fetcher->calls()[0].timeout, std::chrono::seconds(15));
    EXPECT_LE(fetcher->calls()[0].timeout, std::chrono::seconds(20));
    EXPECT_FALSE(outcome);

    // Once answered, a new check fetches again.
    fetcher->complete({R"({"version":"1.0.0","url":"https://example.org/lumaret"})", {}});
    // Even an equal version ends the check, so the next call fetches again.
    ASSERT_TRUE(outcome);
    updates.checkForUpdates();
    EXPECT_EQ(fetcher->calls().size(), 2u);

    // A feed that is not https is not fetched at all.
    Updates plain(QStringLiteral("http://updates.example.org/feed.json"), QStringLiteral("1.0.0"));
    // A feed that is not https fails before any fetch, so the call count stays at 2.
    const auto refused = check(plain, *fetcher, std::nullopt);
    ASSERT_TRUE(refused);
    EXPECT_EQ(
        Updates::message(*refused),
        QStringLiteral("Could not check for updates: the update feed is not an https address"));
    EXPECT_EQ(fetcher->calls().size(), 2u);
}

TEST_F(UpdatesTest, ANewerVersionOnTheFeedIsOffered) {
    Updates updates(feed, QStringLiteral("1.0.0"));
    const auto outcome =
        check(updates, *fetcher,
              FetchResult{R"({"version":"1.1.0","url":"https://example.org/lumaret"})", {}});
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, Updates::Outcome::Kind::available);
    EXPECT_EQ(outcome->latest, QStringLiteral("1.1.0"));
    EXPECT_EQ(outcome->url, QStringLiteral("https://example.org/lumaret"));
    EXPECT_EQ(Updates::message(*outcome),
              QStringLiteral("Lumaret 1.1.0 is available (you have 1.0.0)."));
    // The page is offered only as the https address it was read as.
    std::unique_ptr<QMessageBox> window(Updates::makeWindow(*outcome));
    // The https page adds a second button beside Close; a url that is not https leaves Close
    // alone.
    EXPECT_EQ(window->buttons().size(), 2);
    Updates::Outcome elsewhere = *outcome;
    elsewhere.url = QStringLiteral("file:///etc/passwd");
    window.reset(Updates::makeWindow(elsewhere));
    EXPECT_EQ(window->buttons().size(), 1);
}

TEST_F(UpdatesTest, EachAnswerOfTheFetchHasItsOutcome) {
    // 1.0 equals 1.0.0 numerically, so this answer is upToDate.
    const std::string current = R"({"version":"1.0","url":"https://example.org/lumaret"})";
    // The feed padded past the limit with spaces, which would parse.
    const std::string oversized = current + std::string(64 * 1024 + 1 - current.size(), ' ');
    struct Case {
        FetchResult result;
        Updates::Outcome::Kind kind;
        QString message;
    };
    // Text that is not a feed and a feed that is too large give the same message. A fetch error's
    // reason is shown as given.
    const Case cases[] = {
        {{current, {}},
         Updates::Outcome::Kind::upToDate,
         QStringLiteral("Lumaret 1.0.0 is up to date.")},
        {{"<html>not a feed</html>", {}},
         Updates::Outcome::Kind::failed,
         QStringLiteral("Could not check for updates: the update feed could not be read")},
        {{oversized, {}},
         Updates::Outcome::Kind::failed,
         QStringLiteral("Could not check for updates: the update feed could not be read")},
        {{std::nullopt, "Host updates.example.org not found"},
         Updates::Outcome::Kind::failed,
         QStringLiteral("Could not check for updates: Host updates.example.org not found")},
        {{std::nullopt, "the update feed did not answer in time"},
         Updates::Outcome::Kind::failed,
         QStringLiteral("Could not check for updates: the update feed did not answer in time")},
    };
    for (const Case& c : cases) {
        Updates updates(feed, QStringLiteral("1.0.0"));
        const auto outcome = check(updates, *fetcher, c.result);
        ASSERT_TRUE(outcome) << c.message.toStdString();
        EXPECT_EQ(outcome->kind, c.kind) << c.message.toStdString();
        EXPECT_EQ(Updates::message(*outcome), c.message);
    }
}

TEST_F(UpdatesTest, AnAnswerAfterTheCheckWentAwayIsDropped) {
    auto updates = std::make_unique<Updates>(feed, QStringLiteral("1.0.0"));
    bool presented = false;
    updates->setPresenter([&](const Updates::Outcome&) { presented = true; });
    updates->checkForUpdates();
    // Updates is destroyed while its fetch is pending, so the later answer must not reach the
    // presenter.
    updates.reset();
    EXPECT_TRUE(fetcher->complete({std::nullopt, "gone"}));
    EXPECT_FALSE(presented);
}

} // namespace
} // namespace lumaret
