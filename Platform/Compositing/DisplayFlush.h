#pragma once

#include <memory>

namespace lumaret {

// Sends the window requests this process has queued to the display server at
// once. The toolkit buffers them until other traffic pushes them out, so a
// change that nothing else follows, a window's opacity stepped by a fade, may
// otherwise wait there indefinitely. Main thread only.
class DisplayFlush {
public:
    virtual ~DisplayFlush() = default;

    virtual void flush() = 0;

    // The process's flush: the one installed, else the X connection's (for an
    // application on X) once a toolkit application object exists, else one
    // that has nothing to do.
    static std::shared_ptr<DisplayFlush> shared();
    // nullptr goes back to the default.
    static void setShared(std::shared_ptr<DisplayFlush> flush);
};

} // namespace lumaret
