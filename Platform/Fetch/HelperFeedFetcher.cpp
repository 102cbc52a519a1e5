#include "Platform/Fetch/HelperFeedFetcher.h"

#include "Platform/Dispatch/DispatchQueue.h"

#include <QPointer>
#include <QProcess>

#include <unistd.h>

namespace lumaret {

namespace {

// The helper's reason is one line; more is not read.
constexpr qint64 maximumReason = 512;

// One run of the helper, from start to its one completion.
struct HelperRun {
    FeedFetcher::Completion done;
    std::size_t maximumSize = 0;
    std::string body;
    QByteArray reason;
    bool timedOut = false;
    bool finished = false;
};

void readOutput(QProcess& process, HelperRun& run) {
    const qint64 room = static_cast<qint64>(run.maximumSize + 1 - run.body.size());
    if (room > 0)
        run.body += process.read(room).toStdString();
    if (run.body.size() > run.maximumSize)
        process.kill(); // more is not a feed: no need to wait for it
    // What is left over past the limit is dropped, not kept in memory.
    process.readAllStandardOutput();
}

void readReason(QProcess& process, HelperRun& run) {
    const QByteArray bytes = process.readAllStandardError();
    run.reason += bytes.left(maximumReason - run.reason.size());
}

FetchResult resultOf(const QProcess& process, const HelperRun& run) {
    if (run.timedOut)
        return {std::nullopt, HelperFeedFetcher::tooSlow};
    // Killed for saying too much: the caller sees that there was more.
    if (run.body.size() > run.maximumSize)
        return {run.body, {}};
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {run.body, {}};
    const QByteArray line = run.reason.left(run.reason.indexOf('\n')).trimmed();
    return {std::nullopt, line.isEmpty() ? std::string(HelperFeedFetcher::noReason)
                                         : QString::fromLocal8Bit(line).toStdString()};
}

} // namespace

void HelperFeedFetcher::fetch(const std::string& url, std::size_t maximumSize,
                              std::chrono::milliseconds timeout, Completion done) {
    auto run = std::make_shared<HelperRun>();
    run->done = std::move(done);
    run->maximumSize = maximumSize;
    auto* process = new QProcess;
    const auto finish = [process, run](FetchResult result) {
        if (run->finished)
            return;
        run->finished = true;
        process->disconnect();
        process->deleteLater();
        run->done(std::move(result));
    };
    process->setProgram(QString::fromStdString(program_));
    process->setArguments({QString::fromStdString(url)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setReadChannel(QProcess::StandardOutput);
    // Whatever a library opened without close-on-exec stays with us; QProcess's
    // own pipes are close-on-exec already, so marking (not closing) keeps them
    // working until the exec.
    process->setChildProcessModifier([] { ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC); });
    QObject::connect(process, &QProcess::readyReadStandardOutput, process,
                     [process, run] { readOutput(*process, *run); });
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     [process, run] { readReason(*process, *run); });
    QObject::connect(process, &QProcess::finished, process, [process, run, finish] {
        readOutput(*process, *run);
        readReason(*process, *run);
        finish(resultOf(*process, *run));
    });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [finish](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         // Never from within fetch(): the caller may not be ready yet.
                         DispatchQueue::main().async([finish] {
                             finish({std::nullopt, HelperFeedFetcher::notStarted});
                         });
                     });
    DispatchQueue::main().asyncAfter(std::chrono::duration<double>(timeout).count(),
                                     [guard = QPointer<QProcess>(process), run] {
                                         if (!guard || run->finished)
                                             return;
                                         run->timedOut = true;
                                         guard->kill();
                                     });
    process->start(QIODevice::ReadOnly);
}

} // namespace lumaret
