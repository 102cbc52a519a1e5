#include "Platform/Pointer/X11Link.h"

#include <X11/Xlib.h>

#include <mutex>
#include <set>

namespace lumaret {

namespace {

// Xlib's handler of a lost connection is the process's, and by default ends
// the process. Ours lets our connections go quietly (their own exit handler
// marks them lost) and hands every other connection to the handler that was
// there before.
std::mutex linksMutex;
XIOErrorHandler previousHandler = nullptr;

// Never destroyed: links held by other statics close after this file's
// statics are gone, and must still find the set.
std::set<Display*>& ourDisplays() {
    static auto* displays = new std::set<Display*>;
    return *displays;
}

int onIOError(Display* display) {
    bool ours = false;
    XIOErrorHandler previous = nullptr;
    {
        std::lock_guard lock(linksMutex);
        ours = ourDisplays().contains(display);
        previous = previousHandler;
    }
    if (!ours && previous != nullptr)
        return previous(display);
    return 0;
}

void installHandlerOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Several threads of ours hold connections; Xlib's own state needs
        // this before the first of them (a no-op where Xlib does it itself).
        XInitThreads();
        std::lock_guard lock(linksMutex);
        previousHandler = XSetIOErrorHandler(&onIOError);
    });
}

} // namespace

std::unique_ptr<X11Link> X11Link::open(const std::string& name) {
    installHandlerOnce();
    Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (display == nullptr)
        return nullptr;
    return std::unique_ptr<X11Link>(new X11Link(display));
}

X11Link::X11Link(_XDisplay* display) : display_(display), root_(DefaultRootWindow(display)) {
    {
        std::lock_guard lock(linksMutex);
        ourDisplays().insert(display_);
    }
    XSetIOErrorExitHandler(display_, &X11Link::markLost, this);
}

X11Link::~X11Link() {
    {
        std::lock_guard lock(linksMutex);
        ourDisplays().erase(display_);
    }
    // A lost connection is in no state to be closed politely.
    if (!lost_.load())
        XCloseDisplay(display_);
}

void X11Link::markLost(_XDisplay*, void* link) {
    static_cast<X11Link*>(link)->lost_.store(true);
}

std::optional<X11Link::PointerQuery> X11Link::queryPointer() const {
    if (isLost())
        return std::nullopt;
    Window rootReturn = 0;
    Window child = 0;
    int windowX = 0;
    int windowY = 0;
    PointerQuery query;
    query.onThisScreen = XQueryPointer(display_, root_, &rootReturn, &child, &query.x, &query.y,
                                       &windowX, &windowY, &query.mask);
    if (isLost())
        return std::nullopt;
    return query;
}

int X11Link::fileDescriptor() const {
    return ConnectionNumber(display_);
}

std::string X11Link::name() const {
    const char* name = DisplayString(display_);
    return name != nullptr ? name : "";
}

} // namespace lumaret
