// lumaret-fetch: fetches Lumaret's update feed, so that the application itself
// needs no network code.
//
//   lumaret-fetch URL     writes the answer's body to standard output
//
// URL is one argument, taken literally. Only https addresses are fetched
// (plain http only from this machine), a redirect may not lead anywhere less
// safe, the whole fetch may take 15 s and the answer may be 64 KB at most.
// Anything else ends with one line on standard error and a non-zero status.
#include "App/UpdateFeed.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <string>

namespace {

using lumaret::UpdateFeed;

enum Status { fetched = 0, failed = 1, usageError = 2, tooLarge = 3, timedOut = 4, refused = 5 };

int fail(const QString& message, int status) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return status;
}

// A redirect may go on to a fetchable address, and from https only to https.
bool redirectAllowed(const QUrl& from, const QUrl& to) {
    if (!UpdateFeed::isFetchable(to.toString().toStdString()))
        return false;
    return from.scheme() != QStringLiteral("https") || to.scheme() == QStringLiteral("https");
}

int fetch(const QUrl& url) {
    constexpr auto maximum = static_cast<qint64>(UpdateFeed::maximumSize);
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setTransferTimeout(UpdateFeed::timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = network.get(request);

    QByteArray body;
    int status = fetched;
    QString refusal;
    const auto stop = [&](int why) {
        if (status == fetched)
            status = why;
        reply->abort();
    };
    QUrl current = url;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl& target) {
        const QUrl next = current.resolved(target);
        if (!redirectAllowed(current, next)) {
            refusal = QStringLiteral("refused a redirect to %1").arg(next.toString());
            stop(refused);
            return;
        }
        current = next;
        emit reply->redirectAllowed();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64, qint64 total) {
        if (total > maximum)
            stop(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (status != fetched)
            return;
        body += reply->read(maximum + 1 - body.size());
        if (body.size() > maximum)
            stop(tooLarge);
    });
    QTimer::singleShot(UpdateFeed::timeoutMs, reply, [&] { stop(timedOut); });

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (status == fetched && reply->isOpen())
        body += reply->read(maximum + 1 - body.size());

    switch (status) {
    case tooLarge:
        return fail(QStringLiteral("the answer is larger than %1 bytes").arg(maximum), status);
    case timedOut:
        return fail(QStringLiteral("no answer within %1 s").arg(UpdateFeed::timeoutMs / 1000),
                    status);
    case refused:
        return fail(refusal, status);
    default:
        break;
    }
    if (reply->error() != QNetworkReply::NoError)
        return fail(reply->errorString(), failed);
    if (body.size() > maximum)
        return fail(QStringLiteral("the answer is larger than %1 bytes").arg(maximum), tooLarge);
    if (std::fwrite(body.constData(), 1, static_cast<std::size_t>(body.size()), stdout) !=
            static_cast<std::size_t>(body.size()) ||
        std::fflush(stdout) != 0)
        return fail(QStringLiteral("could not write the answer"), failed);
    return fetched;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '\0') {
        std::fputs("usage: lumaret-fetch URL\n", stderr);
        return usageError;
    }
    const std::string address = argv[1];
    if (!UpdateFeed::isFetchable(address))
        return fail(QStringLiteral("not an https address: %1").arg(QString::fromStdString(address)),
                    refused);
    // Standard error carries our one line only, which the application shows.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Qt reads no options of ours: the address is never taken for one.
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);
    return fetch(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}
