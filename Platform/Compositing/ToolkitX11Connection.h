#pragma once

#include <xcb/xcb.h>

namespace lumaret {

// The toolkit's own connection to the X server, for requests that must be
// ordered with its window requests; nullptr before the toolkit's application
// object exists or when the application is not on X.
xcb_connection_t* toolkitX11Connection();

} // namespace lumaret
