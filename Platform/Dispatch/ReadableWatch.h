#pragma once

#include <functional>
#include <memory>

namespace lumaret {

// Watches a file descriptor and runs a callback on the main queue whenever it
// has something to read. The callback is expected to read what is pending; the
// watch looks at the descriptor again only after the callback has run.
// Destroying the watch stops it (on the main thread, a callback already queued
// does not run any more).
class ReadableWatch {
public:
    using Callback = std::function<void()>;
    using Factory = std::function<std::unique_ptr<ReadableWatch>(int fd, Callback onReadable)>;

    virtual ~ReadableWatch() = default;

    // A watch from the installed factory (by default a thread of its own that
    // blocks in poll and posts to DispatchQueue::main()); nullptr when it
    // cannot be set up. The descriptor must outlive the watch.
    static std::unique_ptr<ReadableWatch> create(int fd, Callback onReadable);

    // Installs how watches are made (the application's event loop, tests);
    // nullptr restores the poll thread.
    static void setFactory(Factory factory);
};

} // namespace lumaret
