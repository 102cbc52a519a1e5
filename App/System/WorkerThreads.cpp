#include "App/System/WorkerThreads.h"

#include "App/System/EventTap.h"
#include "App/System/FrontmostApp.h"
#include "Platform/Desktop/ActiveApplication.h"

#include <memory>

namespace lumaret {

void stopWorkerThreads() {
    FrontmostApp::shared().stop();
    // The source goes now, joining its thread; whatever asks for one later
    // gets a source without a thread.
    ActiveApplication::install(std::make_shared<NoActiveApplication>());
    EventTap::shared().uninstall();
}

} // namespace lumaret
