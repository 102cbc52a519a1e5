#pragma once

namespace lumaret {

// Whether a pointer hold has hidden the cursor. Main thread only.
struct CursorVisibility {
    CursorVisibility() = delete;

    // The cursor was hidden by a hold and not shown again yet.
    static inline bool hidden = false;
    // The server has been asked to let this background program hide the
    // cursor (or the asking was attempted).
    static inline bool allowed = false;

    // Asks once per process; a failure leaves the cursor visible during holds.
    static void allowBackgroundCursor();
};

} // namespace lumaret
