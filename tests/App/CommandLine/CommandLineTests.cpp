/*
 * Runs the built program as a child process with a private runtime folder and checks what it
 * prints and how it exits. It covers help, the version, usage errors, a socket that already
 * listens in that folder, and how folder names from the environment reach the log. run strips
 * every display variable, so the only platform available is offscreen, and only when a test asks
 * for it. run reads both streams after the child ends, while the last test reads standard error as
 * the child runs.
 */
#include "Platform/Ipc/UnixSocket.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

struct Outcome {
    // status stays -1 when the child times out or does not exit normally, so an expected exit code
    // cannot pass by accident.
    int status = -1;
    std::string out;
    std::string err;
};

// The program in a private runtime folder, where a running instance would
// listen; `display` chooses between none and the offscreen platform.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // XDG runtime folders are expected to be owner-only, so the mode is set to 0700 before any
        // child sees the folder.
        ASSERT_TRUE(runtime.isValid());
        ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
    }

    // The child inherits the test's environment with XDG_RUNTIME_DIR pointed at the private
    // folder, so its socket lives there. Display variables from the caller's session are removed
    // so they cannot leak in.
    Outcome run(const QStringList& arguments, bool display) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (display)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("LUMARET_LOG_STDERR"),
                   logCopied ? QStringLiteral("1") : QStringLiteral("0"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(LUMARET_BINARY), arguments);
        Outcome result;
        // After 20 seconds the child is killed and reaped so no process outlives the test. The
        // default Outcome, with status -1 and empty streams, is returned.
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = process.readAllStandardOutput().toStdString();
        result.err = process.readAllStandardError().toStdString();
        return result;
    }

    QTemporaryDir runtime;
    // The log copied to standard error, as on a terminal.
    bool logCopied = false;
};

TEST_F(CommandLine, HelpAndVersionPrintAndExitWithOrWithoutADisplay) {
    // Each check runs with no display and with the offscreen platform, so help and version must
    // not depend on a display.
    for (const bool display : {false, true}) {
        const Outcome help = run({QStringLiteral("--help")}, display);
        EXPECT_EQ(help.status, 0) << help.err;
        EXPECT_TRUE(help.out.starts_with("Usage: lumaret")) << help.out;
        for (const char* variable :
             {"LUMARET_TOUCH_REPLAY", "LUMARET_EVENT_LOG", "LUMARET_LOG_STDERR"})
            EXPECT_NE(help.out.find(variable), std::string::npos) << variable;
        EXPECT_EQ(help.err, "");
        // -h must print exactly what --help prints.
        EXPECT_EQ(run({QStringLiteral("-h")}, display).out, help.out);

        const Outcome version = run({QStringLiteral("--version")}, display);
        EXPECT_EQ(version.status, 0) << version.err;
        EXPECT_EQ(version.out, "lumaret " LUMARET_VERSION "\n");
        EXPECT_EQ(version.err, "");
    }
}

TEST_F(CommandLine, AnUnknownOptionOrArgumentIsAUsageErrorThatNamesIt) {
    // Usage errors exit with status 2, print nothing on standard output, quote the offending text
    // and point to lumaret --help. A stray positional argument counts as an error just like an
    // unknown option.
    const Outcome option = run({QStringLiteral("--frobnicate")}, true);
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.out, "");
    EXPECT_NE(option.err.find("unknown option '--frobnicate'"), std::string::npos) << option.err;
    EXPECT_NE(option.err.find("lumaret --help"), std::string::npos) << option.err;

    const Outcome argument = run({QStringLiteral("settings")}, false);
    EXPECT_EQ(argument.status, 2);
    EXPECT_NE(argument.err.find("'settings'"), std::string::npos) << argument.err;
}

// Something listens on the runtime folder's socket as a running instance would,
// but never answers: help, the version and a usage error never reach it; a
// plain launch does, says that nobody answered (once, the log copied to
// standard error as on a terminal), and fails.
TEST_F(CommandLine, HelpAndVersionLeaveARunningInstanceAlone) {
    const auto instance = lumaret::UnixSocket::listen(
        runtime.filePath(QStringLiteral("lumaret.socket")).toStdString(), 8);
    ASSERT_TRUE(instance);
    for (const char* argument : {"--help", "--version", "--nonsense"}) {
        run({QString::fromLatin1(argument)}, true);
        // Finding no pending connection shows the child never contacted the socket for this
        // argument.
        EXPECT_FALSE(instance->accept()) << argument;
    }
    logCopied = true;
    const Outcome unanswered = run({}, true);
    EXPECT_EQ(unanswered.status, 1) << unanswered.err;
    EXPECT_EQ(unanswered.out, "");
    const std::string said = "Lumaret is already running but did not answer at " +
                             runtime.filePath(QStringLiteral("lumaret.socket")).toStdString();
    EXPECT_NE(unanswered.err.find("lumaret: " + said + "\n"), std::string::npos) << unanswered.err;
    // find equal to rfind means the message appears exactly once, even though the log is also
    // copied to standard error.
    EXPECT_EQ(unanswered.err.find(said), unanswered.err.rfind(said)) << unanswered.err;
    // The plain launch's connection is still queued, so accept now succeeds.
    EXPECT_TRUE(instance->accept());
}

// Folders named by the environment reach the log (the single-instance lock's)
// and Qt's own warnings: a name that holds a line break and a terminal's
// control sequences forges no line and sends no control character.
TEST_F(CommandLine, FolderNamesFromTheEnvironmentAreLoggedAsPlainText) {
    const QString forged = runtime.filePath(
        QString::fromUtf8("t\n[com.lumaret.Lumaret:app] fault: forged\x1b[31m\x07\r\u202e"));
    // The home folder is created inside the forged folder, so HOME and TMPDIR both carry the
    // forged name.
    ASSERT_TRUE(QDir().mkpath(forged + QStringLiteral("/home")));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the XDG folders unset, the folders the child uses come from HOME and TMPDIR.
    for (const char* variable : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                                 "XDG_DATA_HOME", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(variable));
    env.insert(QStringLiteral("TMPDIR"), forged);
    env.insert(QStringLiteral("HOME"), forged + QStringLiteral("/home"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LUMARET_LOG_STDERR"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setReadChannel(QProcess::StandardError);
    process.start(QStringLiteral(LUMARET_BINARY), {});
    std::string err;
    // Reads standard error until "launched" appears or 20 seconds pass with no new data. It then
    // terminates the child and collects what is left.
    while (err.find("launched") == std::string::npos && process.waitForReadyRead(20000))
        err += process.readAllStandardError().toStdString();
    process.terminate();
    process.waitForFinished(20000);
    err += process.readAllStandardError().toStdString();

    // The folder must still be named, so this check cannot pass just because nothing was logged.
    EXPECT_NE(err.find("forged"), std::string::npos) << "the folder is not named: " << err;
    // A line break followed by the fake prefix would mean the name began a log line of its own.
    EXPECT_EQ(err.find("\n[com.lumaret.Lumaret:app] fault"), std::string::npos) << err;
    for (const char* control : {"\x1b", "\x07", "\r", "\u202e"})
        EXPECT_EQ(err.find(control), std::string::npos) << err;
}

} // namespace
