#pragma once

#include <functional>

class QWindow;

namespace lumaret {

// Runs `then` once, on the main thread, as soon as `window` is on screen: at
// once when it is, else at its first expose, and at the latest `limit`
// seconds from now (a window the window manager never maps). A new X window's
// own activation, which the toolkit holds back until the window is mapped,
// has been asked for by then: what `then` brings forward comes after it.
void whenOnScreen(QWindow& window, double limit, std::function<void()> then);

} // namespace lumaret
