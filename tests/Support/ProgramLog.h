#pragma once

#include <QDeadlineTimer>
#include <QProcess>

#include <functional>
#include <string>

namespace lumaret::testing {

// Waits up to `timeoutMs` until `done` holds, adding what the running program
// writes to its standard error to `log` meanwhile; `done` as it stands at the end.
inline bool waitReadingLog(QProcess& program, std::string& log, const std::function<bool()>& done,
                           int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        log += program.readAllStandardError().toStdString();
        if (done())
            return true;
        program.waitForReadyRead(50);
    }
    log += program.readAllStandardError().toStdString();
    return done();
}

} // namespace lumaret::testing
