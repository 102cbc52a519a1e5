/*
 * Picks the process's flush lazily. An installed one wins. Without a toolkit GUI application, a
 * shared no-op is returned but not cached, so a later application still gets the X flush.
 * Otherwise the X11 flush, or a no-op if it cannot open, is cached until setShared replaces or
 * clears it.
 */
#include "Platform/Compositing/DisplayFlush.h"

#include "Platform/Compositing/X11DisplayFlush.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace lumaret {

namespace {

// Off X nothing waits in a buffer of ours.
class NoFlush final : public DisplayFlush {
public:
    void flush() override {}
};

std::shared_ptr<DisplayFlush>& installed() {
    // Allocated and never freed, so the holder is never destroyed at exit.
    static auto* flush = new std::shared_ptr<DisplayFlush>();
    return *flush;
}

} // namespace

std::shared_ptr<DisplayFlush> DisplayFlush::shared() {
    auto& flush = installed();
    if (flush)
        return flush;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        static const auto none = std::make_shared<NoFlush>();
        return none;
    }
    if (auto x11 = X11DisplayFlush::open())
        flush = std::move(x11);
    else
        flush = std::make_shared<NoFlush>();
    return flush;
}

void DisplayFlush::setShared(std::shared_ptr<DisplayFlush> flush) {
    installed() = std::move(flush);
}

} // namespace lumaret
