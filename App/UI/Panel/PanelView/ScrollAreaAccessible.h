#pragma once

namespace lumaret {

// What assistive technology sees of a QScrollArea: its viewport, then the
// container of each scroll bar that shows. Qt's own view of one answers a
// request for a child by index without checking the index, and a reader that
// counted the children before a scroll bar went (the page got shorter) asks
// for one past the end: this one answers nothing. Main thread only.
struct ScrollAreaAccessible {
    ScrollAreaAccessible() = delete;

    // Serves every QScrollArea made from now on; once per process.
    static void install();
};

} // namespace lumaret
