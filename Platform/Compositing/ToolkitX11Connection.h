#pragma once

#include <xcb/xcb.h>

#include <string>

namespace lumaret {

// The toolkit's own connection to the X server, for requests that must be
// ordered with its window requests; nullptr before the toolkit's application
// object exists or when the application is not on X.
xcb_connection_t* toolkitX11Connection();

// The screen $DISPLAY names, which is the one the toolkit connected to.
int defaultX11ScreenNumber();
// That screen's root window (the first screen's when it has no such screen).
xcb_window_t x11RootWindow(xcb_connection_t* connection, int screenNumber);
// XCB_ATOM_NONE when the server does not answer.
xcb_atom_t internX11Atom(xcb_connection_t* connection, const std::string& name);

} // namespace lumaret
