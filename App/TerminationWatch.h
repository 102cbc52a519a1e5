#pragma once

namespace lumaret {

// SIGTERM and SIGINT end the process, even while the main thread is busy or
// blocked. A signal asks the main loop to quit (through quitRequests()); a
// thread of its own then gives the main thread `grace` seconds to finish its
// cleanup and, should it not be gone by then, ends the process with status 0
// itself. Nothing else is done from that thread: every file Lumaret writes is
// complete on disk after each write (the defaults are replaced atomically, the
// event log is flushed line by line), and the kernel releases the rest.
class TerminationWatch {
public:
    static constexpr double grace = 2.0;

    TerminationWatch() = delete;

    // Installs the handlers and starts the watching thread; once per process,
    // before other threads exist. False when that failed (the signals then keep
    // their default action, which ends the process too).
    static bool install(double graceSeconds = grace);
    // Readable after a signal: the main loop watches it and quits; read it empty.
    static int quitRequests();
};

} // namespace lumaret
