// lumaret-fetch: fetches Lumaret's update feed, so that the application itself
// needs no network code.
//
//   lumaret-fetch URL     writes the answer's body to standard output
//
// URL is one argument, taken literally. Only https addresses are fetched
// (plain http only from this machine), up to a few redirects are followed and
// none may lead anywhere less safe, only a 200 answer is a feed, the whole
// fetch may take 15 s and the answer may be 64 KB at most, as it arrives and
// once unpacked. Anything else ends with one line on standard error and a
// non-zero status.
#include "App/UpdateFeed.h"
#include "Kit/Text/UTF8.h"
#include "tools/lumaret-fetch/UnpackedBody.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using lumaret::UpdateFeed;

enum Status { fetched = 0, failed = 1, usageError = 2, tooLarge = 3, timedOut = 4, refused = 5 };

constexpr const char* usage = "usage: lumaret-fetch URL\n";
constexpr int maximumRedirects = 5;
// What a server says is shown to the user: one line of sane length.
constexpr std::size_t longestServerText = 200;

// Whoever says the last word, the fetch or the deadline, says it alone.
std::atomic<bool> answered{false};

bool claimAnswer() {
    return !answered.exchange(true);
}

std::string lineOf(const QString& message) {
    return lumaret::boundedUTF8(lumaret::displayableText(message.toStdString()), 400) + '\n';
}

int fail(const QString& message, int status) {
    if (!claimAnswer())
        return status;
    const std::string line = lineOf(message);
    std::fputs(line.c_str(), stderr);
    return status;
}

// Words a server chose, fit for our one line.
QString serverText(const QByteArray& text) {
    return QString::fromStdString(
        lumaret::boundedUTF8(lumaret::displayableText(text.toStdString()), longestServerText));
}

QString timeoutMessage() {
    return QStringLiteral("no answer within %1 s").arg(UpdateFeed::timeoutMs / 1000);
}

// The whole fetch ends at the deadline, whatever the network code is busy
// with (an endless header line keeps it reading without a word to us): a
// thread of its own waits for it and ends the process.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds after) {
        thread_ = std::thread([this, until = std::chrono::steady_clock::now() + after] {
            std::unique_lock lock(mutex_);
            if (changed_.wait_until(lock, until, [this] { return cancelled_; }))
                return;
            if (!claimAnswer())
                return;
            const std::string line = lineOf(timeoutMessage());
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line.data(), line.size());
            ::_exit(timedOut);
        });
    }
    ~Deadline() {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool cancelled_ = false;
    std::thread thread_;
};

// The deadline is 15 s; LUMARET_FETCH_DEADLINE_MS may only make it shorter (tests).
std::chrono::milliseconds deadline() {
    const std::chrono::milliseconds longest(UpdateFeed::timeoutMs);
    const char* text = std::getenv("LUMARET_FETCH_DEADLINE_MS");
    if (text == nullptr)
        return longest;
    long value = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, value);
    if (error != std::errc() || stop != end || value <= 0)
        return longest;
    return std::min(longest, std::chrono::milliseconds(value));
}

// A redirect may go on to a fetchable address, and from https only to https.
bool redirectAllowed(const QUrl& from, const QUrl& to) {
    if (!UpdateFeed::isFetchable(to.toString().toStdString()))
        return false;
    return from.scheme() != QStringLiteral("https") || to.scheme() == QStringLiteral("https");
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// One request and its answer.
struct Answer {
    int status = 0; // the HTTP status; 0 when there was no HTTP answer
    QByteArray reason;
    QUrl location;
    QByteArray encoding; // how the body is packed
    QByteArray body;
    bool tooLarge = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
};

Answer get(QNetworkAccessManager& network, const QUrl& url) {
    constexpr auto maximum = static_cast<qint64>(UpdateFeed::maximumSize);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Asked for by us, a packed body reaches us as it came and is unpacked
    // here, up to the limit; the network code would unpack all of it first.
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    QNetworkReply* reply = network.get(request);
    // Qt reads no further ahead of us than one byte past the limit.
    reply->setReadBufferSize(maximum + 1);

    Answer answer;
    const auto take = [&] {
        if (answer.tooLarge)
            return;
        answer.body += reply->read(maximum + 1 - answer.body.size());
        if (answer.body.size() > maximum) {
            answer.tooLarge = true;
            reply->abort();
        }
    };
    // Counted as it arrives, with or without a length: an endless body stops
    // at the limit, not when memory runs out.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&](qint64 received, qint64 total) {
                         if (!answer.tooLarge && (total > maximum || received > maximum)) {
                             answer.tooLarge = true;
                             reply->abort();
                         }
                     });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (reply->isOpen())
        take();

    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt keeps the phrase's bytes as Latin-1; they are read as the UTF-8 they
    // usually are, so that nothing that reorders text slips through as two letters.
    answer.reason =
        reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toLatin1();
    answer.location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    answer.encoding = reply->rawHeader("Content-Encoding");
    answer.error = reply->error();
    answer.errorText = reply->errorString();
    reply->deleteLater();
    return answer;
}

int write(const QByteArray& body) {
    if (!claimAnswer())
        return timedOut;
    if (std::fwrite(body.constData(), 1, static_cast<std::size_t>(body.size()), stdout) !=
            static_cast<std::size_t>(body.size()) ||
        std::fflush(stdout) != 0) {
        std::fputs("could not write the answer\n", stderr);
        return failed;
    }
    return fetched;
}

int fetch(QUrl url) {
    QNetworkAccessManager network;
    for (int redirects = 0;; ++redirects) {
        const Answer answer = get(network, url);
        if (answer.tooLarge)
            return fail(
                QStringLiteral("the answer is larger than %1 bytes").arg(UpdateFeed::maximumSize),
                tooLarge);
        if (answer.status == 0)
            return fail(serverText(answer.errorText.toUtf8()), failed);
        if (isRedirect(answer.status)) {
            if (!answer.location.isValid() || answer.location.isEmpty())
                return fail(QStringLiteral("a redirect without a new address"), failed);
            const QUrl next = url.resolved(answer.location);
            if (!redirectAllowed(url, next))
                return fail(QStringLiteral("refused a redirect to %1")
                                .arg(serverText(next.toString().toUtf8())),
                            refused);
            if (redirects == maximumRedirects)
                return fail(QStringLiteral("more than %1 redirects").arg(maximumRedirects), failed);
            url = next;
            continue;
        }
        // Only a whole answer is a feed: not a part of one, nor "nothing new".
        if (answer.status != 200)
            return fail(QStringLiteral("the server answered %1 %2")
                            .arg(answer.status)
                            .arg(serverText(answer.reason))
                            .trimmed(),
                        failed);
        if (answer.error != QNetworkReply::NoError)
            return fail(serverText(answer.errorText.toUtf8()), failed);
        const UnpackedBody unpacked = UnpackedBody::unpack(
            answer.encoding, answer.body, static_cast<qsizetype>(UpdateFeed::maximumSize));
        switch (unpacked.outcome) {
        case UnpackedBody::Outcome::unpacked:
            return write(unpacked.body);
        case UnpackedBody::Outcome::tooLarge:
            return fail(QStringLiteral("the answer is larger than %1 bytes once unpacked")
                            .arg(UpdateFeed::maximumSize),
                        tooLarge);
        case UnpackedBody::Outcome::damaged:
            return fail(QStringLiteral("the answer's packed body is damaged"), failed);
        case UnpackedBody::Outcome::unknownEncoding:
            return fail(QStringLiteral("the answer is packed in a way not asked for: %1")
                            .arg(serverText(answer.encoding)),
                        failed);
        }
        return failed;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        std::fputs("Fetches Lumaret's update feed from an https address and writes it to "
                   "standard output.\n",
                   stdout);
        return std::fflush(stdout) == 0 ? fetched : failed;
    }
    if (argc != 2 || argv[1][0] == '\0') {
        std::fputs(usage, stderr);
        return usageError;
    }
    const std::string address = argv[1];
    if (!UpdateFeed::isFetchable(address))
        return fail(QStringLiteral("not an https address: %1").arg(QString::fromStdString(address)),
                    refused);
    // Standard error carries our one line only, which the application shows.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const Deadline whole(deadline());
    // Qt reads no options of ours: the address is never taken for one.
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    return fetch(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}
