// Measures, from outside a program, how long a desktop waits for it: the time
// from starting a program, or from a click, to the first drawing the X server
// sees in a part of the screen. Drawing is watched through the DAMAGE
// extension on the root window, which reports what any window draws.
//
//   lumaret_x_probe start X Y W H -- PROGRAM [ARGS...]
//       starts PROGRAM and prints the milliseconds until something is drawn
//       inside the rectangle (the tray, where its icon appears); the program
//       keeps running, its process id is printed on the second line.
//   lumaret_x_probe click X Y MIN_W MIN_H
//       clicks at X,Y through XTest and prints the milliseconds until a
//       drawing at least MIN_W x MIN_H pixels large (a window's first paint).
//
// Exits 1 after 10 s without such a drawing.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

bool intersects(const Rect& a, const XRectangle& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Waits for the first damage that `accept` takes; milliseconds since `start`, or -1.
template <typename Accept>
double waitForDamage(Display* display, int damageEvent, Clock::time_point start, Accept accept) {
    const auto deadline = start + std::chrono::seconds(10);
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damageEvent + XDamageNotify)
                continue;
            const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (std::getenv("PROBE_DEBUG"))
                std::fprintf(
                    stderr, "%.1f ms: %d,%d %dx%d\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                    notify.area.x, notify.area.y, notify.area.width, notify.area.height);
            if (accept(notify.area))
                return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        poll(&fd, 1, static_cast<int>(std::max<long long>(left.count(), 1)));
    }
    return -1;
}

// Reads and drops every event for `period`.
void drain(Display* display, std::chrono::milliseconds period) {
    const auto until = Clock::now() + period;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (Clock::now() < until) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        poll(&fd, 1, 10);
    }
}

int usage() {
    std::fputs("usage: lumaret_x_probe start X Y W H -- PROGRAM [ARGS...]\n"
               "       lumaret_x_probe click X Y MIN_W MIN_H\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6)
        return usage();
    const std::string mode = argv[1];
    const int a = std::atoi(argv[2]), b = std::atoi(argv[3]), c = std::atoi(argv[4]),
              d = std::atoi(argv[5]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("lumaret_x_probe: no X display\n", stderr);
        return 1;
    }
    int damageEvent = 0, damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fputs("lumaret_x_probe: the X server has no DAMAGE extension\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XDamageCreate(display, root, XDamageReportRawRectangles);
    XSync(display, False);
    // A new damage object first reports the whole screen: let that pass.
    drain(display, std::chrono::milliseconds(100));

    double elapsed = -1;
    if (mode == "start") {
        if (argc < 8 || std::strcmp(argv[6], "--") != 0)
            return usage();
        const Rect area{a, b, c, d};
        const auto start = Clock::now();
        pid_t child = 0;
        // The program's output goes to our standard error, so that a caller
        // reading our figures is not kept waiting for the program to end.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
        const int spawned = posix_spawn(&child, argv[7], &actions, nullptr, argv + 7, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            std::perror("lumaret_x_probe: start");
            return 1;
        }
        elapsed = waitForDamage(display, damageEvent, start,
                                [&](const XRectangle& r) { return intersects(area, r); });
        if (elapsed >= 0)
            std::printf("%.1f\n%d\n", elapsed, static_cast<int>(child));
        else
            kill(child, SIGTERM);
    } else if (mode == "click") {
        XTestFakeMotionEvent(display, -1, a, b, 0);
        XSync(display, False);
        // What the move itself drew (hover lights) is not the answer to the click.
        drain(display, std::chrono::milliseconds(200));
        const auto start = Clock::now();
        XTestFakeButtonEvent(display, 1, True, 0);
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
        elapsed = waitForDamage(display, damageEvent, start,
                                [&](const XRectangle& r) { return r.width >= c && r.height >= d; });
        if (elapsed >= 0)
            std::printf("%.1f\n", elapsed);
    } else {
        return usage();
    }
    XCloseDisplay(display);
    if (elapsed < 0) {
        std::fputs("lumaret_x_probe: nothing was drawn within 10 s\n", stderr);
        return 1;
    }
    return 0;
}
