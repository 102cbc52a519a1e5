#include "Kit/Log.h"
#include "Kit/Published.h"

#include "App/AppDelegate.h"
#include "App/MainQueueDriver.h"
#include "App/SingleInstance.h"
#include "App/SleepWatcher.h"
#include "Platform/Desktop/ActiveApplication.h"
#include "Platform/Input/EventPoster.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace lumaret;

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Nothing else is safe here; the loop reads the pipe and quits.
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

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

void quitOnTermination(QApplication& app) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte = 0;
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        std::fputs("lumaret: no display. Start it inside a desktop session, or without one:\n"
                   "  QT_QPA_PLATFORM=offscreen lumaret\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumaret"));
    QApplication::setApplicationVersion(QStringLiteral(LUMARET_VERSION));
    // A tray utility: closing its last window never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (instance.notifyRunning())
        return 0;

    if (const char* front = std::getenv("LUMARET_FRONTMOST_APP"); front != nullptr && *front)
        ActiveApplication::install(std::make_shared<FixedActiveApplication>(front));

    MainQueueDriver driver;
    // The virtual devices need a moment before the desktop listens to them:
    // make them now, not at the first key press.
    EventPoster::shared();

    AppDelegate delegate;
    SleepWatcher sleepWatcher;
    instance.listen([&delegate] { delegate.applicationShouldHandleReopen(); });
    quitOnTermination(app);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app,
                     [&delegate] { delegate.applicationWillTerminate(); });
    delegate.applicationDidFinishLaunching();
    return QApplication::exec();
}
