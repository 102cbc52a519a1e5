#pragma once

#include "Kit/Published.h"
#include "Platform/Session/DisplaySession.h"

#include <functional>
#include <memory>

namespace lumaret {

// Whether a compositor blends our windows into the screen, so that their
// translucent pixels and their window opacity show as such. Where none does,
// a translucent window shows black where it is clear, and its opacity is
// ignored. Asked by every window that draws translucent parts; followed live,
// as a compositor may start or stop while we run. Main thread only.
class ScreenCompositing {
public:
    virtual ~ScreenCompositing() = default;

    virtual bool isCompositing() const = 0;

    // Called after isCompositing() changed.
    Subscription onChange(std::function<void()> callback) {
        return changed_.subscribe(std::move(callback));
    }
    // The implementation calls this when the answer changes.
    void notifyChanged() { changed_.send(); }

    // The process's answer: the one installed, else the X server's (for an
    // application on X) once a toolkit application object exists, else yes.
    static std::shared_ptr<ScreenCompositing> shared();
    // nullptr goes back to the default.
    static void setShared(std::shared_ptr<ScreenCompositing> compositing);

private:
    Signal<> changed_;
};

// The rule: a Wayland compositor blends every window, X clients of XWayland
// included; an X server alone does when a compositing manager owns the
// screen's _NET_WM_CM_S<n> selection. Without any display there is nothing
// to get wrong, and the screen counts as compositing.
constexpr bool screenComposites(DisplaySession session, bool managerOwnsSelection) {
    switch (session) {
    case DisplaySession::x11:
        return managerOwnsSelection;
    case DisplaySession::waylandWithX:
    case DisplaySession::wayland:
    case DisplaySession::none:
        return true;
    }
    return true;
}

} // namespace lumaret
