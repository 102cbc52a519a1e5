/*
 * Tells whether the X screen composites, from whether some client owns _NET_WM_CM_S<n>, weighed
 * with the session through screenComposites. The constructor finds the root and the selection
 * atom, subscribes to XFixes owner changes and then reads the present owner. The native event
 * filter passes each matching selection notice to ownerChanged, which updates compositing_, logs
 * through the rate limit and calls notifyChanged only when the answer flips. Without XFixes the
 * first reading stands for the object's life.
 */
#include "Platform/Compositing/X11ScreenCompositing.h"

#include "Kit/Log.h"
#include "Platform/Compositing/ToolkitX11Connection.h"

#include <QCoreApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <string>

namespace lumaret {

std::unique_ptr<X11ScreenCompositing> X11ScreenCompositing::open(DisplaySession session) {
    xcb_connection_t* connection = toolkitX11Connection();
    if (connection == nullptr)
        return nullptr;
    return std::make_unique<X11ScreenCompositing>(connection, defaultX11ScreenNumber(), session);
}

X11ScreenCompositing::X11ScreenCompositing(xcb_connection_t* connection, int screenNumber,
                                           DisplaySession session)
    : connection_(connection), session_(session) {
    root_ = x11RootWindow(connection_, screenNumber);
    // One selection per screen; for example, screen 0 gives _NET_WM_CM_S0.
    selection_ = internX11Atom(connection_, "_NET_WM_CM_S" + std::to_string(screenNumber));
    // Watched before it is read, so that no change falls between the two.
    if (!watchOwner())
        Log::app().info("no XFixes on this X server: whether it composites is read once");
    // compositing_ starts as true, but is always replaced here by the first reading.
    compositing_ = screenComposites(session_, readOwner());
    Log::app().info("the screen %{public}s", compositing_ ? "composites" : "does not composite");
}

X11ScreenCompositing::~X11ScreenCompositing() {
    // The filter was installed only when watchOwner set selectionNotify_, and the application
    // object may be gone by the time this runs.
    if (selectionNotify_ != 0 && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11ScreenCompositing::watchOwner() {
    // Without a root or an atom there is nothing to watch, so the owner is read only once.
    if (root_ == XCB_WINDOW_NONE || selection_ == XCB_ATOM_NONE)
        return false;
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection_, &xcb_xfixes_id);
    if (extension == nullptr || extension->present == 0)
        return false;
    // The extension answers a client only after it said which version it speaks.
    std::free(xcb_xfixes_query_version_reply(
        connection_,
        xcb_xfixes_query_version(connection_, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
        nullptr));
    xcb_xfixes_select_selection_input(connection_, root_, selection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(connection_);
    // XFixes event codes are offsets from the extension's first_event on this connection; a
    // nonzero value also tells the destructor that the filter was installed.
    selectionNotify_ =
        static_cast<std::uint8_t>(extension->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    return true;
}

bool X11ScreenCompositing::readOwner() const {
    if (selection_ == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
    if (reply == nullptr)
        return false;
    const bool owned = reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

bool X11ScreenCompositing::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || message == nullptr)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit of response_type marks an event sent by another client; masking it off compares
    // the event code alone.
    if ((event->response_type & 0x7f) != selectionNotify_)
        return false;
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    // Only our selection on our root counts. An owner of none means the compositor let go, whether
    // by leaving, by its window being destroyed or by its client closing.
    if (notify->selection == selection_ && notify->window == root_)
        ownerChanged(notify->owner != XCB_WINDOW_NONE);
    // The toolkit follows selections of its own: it sees the event too.
    return false;
}

void X11ScreenCompositing::ownerChanged(bool owned) {
    const bool compositing = screenComposites(session_, owned);
    // A notice that leaves the answer unchanged (for example, a new owner replacing the old one)
    // neither logs nor notifies.
    if (compositing == compositing_)
        return;
    compositing_ = compositing;
    // Two kinds of line, each with a budget of its own.
    if (compositing_)
        changeLog_.info(Log::app(), "the screen composites now");
    else
        changeLog_.info(Log::app(), "the screen no longer composites");
    notifyChanged();
}

} // namespace lumaret
