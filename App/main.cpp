#include "Kit/Log.h"
#include "Kit/Published.h"
#include "Kit/Text/UTF8.h"

#include "App/AppDelegate.h"
#include "App/CommandLine.h"
#include "App/DataFile.h"
#include "App/MainQueueDriver.h"
#include "App/QtMessages.h"
#include "App/SingleInstance.h"
#include "App/SleepWatcher.h"
#include "App/System/WorkerThreads.h"
#include "App/TerminationWatch.h"
#include "App/UI/Settings/Theme/ApplicationPalette.h"
#include "App/UI/WindowPlacement.h"
#include "Platform/Appearance/AppearanceSource.h"
#include "Platform/Compositing/X11ServerTime.h"
#include "Platform/Desktop/ActiveApplication.h"
#include "Platform/Log/LogRateLimit.h"
#include "Platform/Session/DisplaySession.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace lumaret;

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// A fixed application in front, for demonstrations and end-to-end runs without a desktop.
class FixedActiveApplication final : public ActiveApplication {
public:
    explicit FixedActiveApplication(std::string id) : id_(std::move(id)) {}
    std::optional<std::string> frontmostID() override { return id_; }
    std::unique_ptr<Watch> watch(Handler) override { return std::make_unique<Watch>(); }

private:
    std::string id_;
};

// The main loop quits when a signal asks it to; should it be too busy to, the
// termination watch ends the process on its own.
void quitOnTermination(QApplication& app) {
    const int requests = TerminationWatch::quitRequests();
    if (requests < 0)
        return;
    auto* notifier = new QSocketNotifier(requests, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app, requests] {
        char byte = 0;
        while (::read(requests, &byte, 1) > 0) {
        }
        app.quit();
    });
}

} // namespace

int main(int argc, char** argv) {
    // Before anything else: help and the version need no display and must not
    // reach a running instance.
    const CommandLine command = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
    switch (command.action) {
    case CommandLine::Action::help:
    case CommandLine::Action::version:
        std::fputs(command.text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case CommandLine::Action::usageError:
        std::fputs(command.text.c_str(), stderr);
        return CommandLine::usageErrorStatus;
    case CommandLine::Action::run:
        break;
    }

    if (currentDisplaySession() == DisplaySession::none && !isSet("QT_QPA_PLATFORM")) {
        std::fputs("lumaret: no display. Start it inside a desktop session, or without one:\n"
                   "  QT_QPA_PLATFORM=offscreen lumaret\n",
                   stderr);
        return 1;
    }

    // Under Wayland with XWayland our windows go through the X server, where
    // the panel is placed as asked.
    if (const char* platform =
            defaultQtPlatform(currentDisplaySession(), std::getenv("QT_QPA_PLATFORM")))
        ::setenv("QT_QPA_PLATFORM", platform, 1);

    // First of all, so that a signal during start-up already ends the process.
    TerminationWatch::install();
    cleanQtMessages();

    // A launcher's tokens, for the running Lumaret to bring its panel forward
    // with, should this launch hand over to it. Read before the toolkit
    // starts: its X11 platform takes the startup id out of the environment.
    const ReopenRequest launchTokens = ReopenRequest::fromEnvironment();
    QApplication app(argc, argv);
    Log::app().info("display session %{public}s, Qt platform %{public}s",
                    std::string(toString(currentDisplaySession())),
                    QGuiApplication::platformName().toStdString());
    // Qt's raster engine splits every fill taller than about a hundred rows
    // across its global thread pool. For a panel-sized window that costs more
    // than it gains: a thread started per core at the first opening, each
    // with a heap arena of its own, and a wait for all of them on every fill
    // (a long one on a busy machine). One thread does the same work, and it
    // goes a second after the last fill rather than half a minute.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->setExpiryTimeout(1000);
    QApplication::setApplicationName(QStringLiteral("Lumaret"));
    QApplication::setApplicationVersion(QStringLiteral(LUMARET_VERSION));
    // The desktop entry the build installs (the windows' icon is set once the
    // tray icon is up).
    QGuiApplication::setDesktopFileName(QStringLiteral("lumaret"));
    // A tray utility: closing its last window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    // Settled before anything else starts: exactly one of two launches at the
    // same moment goes on.
    SingleInstance instance;
    // Without a launcher's time, the X server's now: this launch is what the
    // user did last, and a running Lumaret on X brings its panel forward as
    // of then. Read over a connection of its own, so only by a launch that
    // hands over.
    instance.setReopenRequest(launchTokens, [](ReopenRequest& request) {
        if (!request.userTime && QGuiApplication::platformName() == QLatin1String("xcb"))
            request.userTime = readX11ServerTime(std::chrono::milliseconds(200));
    });
    // The touchpads (or their recording) are chosen once, when an instance
    // starts: a running one cannot take up this launch's recording.
    if (isSet("LUMARET_TOUCH_REPLAY"))
        instance.refuseHandOver("Lumaret is already running, so the touchpad recording in "
                                "LUMARET_TOUCH_REPLAY was not played: quit the running Lumaret "
                                "first, then launch it with LUMARET_TOUCH_REPLAY again");
    switch (instance.claim()) {
    case SingleInstance::Launch::first:
        break;
    case SingleInstance::Launch::handedOver:
        std::fputs("lumaret: Lumaret is already running; it opens its panel\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    case SingleInstance::Launch::refused:
        std::fprintf(stderr, "lumaret: %s\n", displayableText(instance.refusal()).c_str());
        return 1;
    }

    if (const char* front = std::getenv("LUMARET_FRONTMOST_APP"); front != nullptr && *front)
        ActiveApplication::install(std::make_shared<FixedActiveApplication>(front));
    else
        ActiveApplication::install(ActiveApplication::forSession(
            currentDisplaySession(), currentDesktopFamily(),
            {installedDataFile(QStringLiteral("kwin/lumaret-front-application.js"))
                 .toStdString()}));

    // Every widget of ours, Qt's own included, in the desktop's appearance.
    ApplicationPalette palette(AppearanceSource::shared());
    // Every framed window of ours, Qt's alerts included, wholly on its screen.
    WindowPlacement::shared();

    MainQueueDriver driver;

    quitOnTermination(app);
    AppDelegate delegate;
    SleepWatcher sleepWatcher;
    instance.serve([&delegate](const ReopenRequest& request) {
        delegate.applicationShouldHandleReopen(request);
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [&delegate] { delegate.applicationWillTerminate(); });
    delegate.applicationDidFinishLaunching();
    const int status = QApplication::exec();
    // The last word on what came from outside: lines held back by limits that
    // live as long as the process (the screen's compositing) and whose timers
    // will not run now.
    LogRateLimit::flushAll();
    stopWorkerThreads();
    return status;
}
