#pragma once

namespace lumaret {

// Ends, in order, every thread of the system's own that hands work to the main
// queue or reads a shared object: the front application's watch, the source of
// the application in front (a desktop's service thread among them), then the
// pointer watch. Called once the main loop has returned, before main does: the
// main queue and those objects are statics, and a thread still running when
// they go would post into freed memory. The device layer and the DDC queue are
// stopped earlier, at quit (AppDelegate::applicationWillTerminate).
void stopWorkerThreads();

} // namespace lumaret
