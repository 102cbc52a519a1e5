#pragma once

#include "Platform/Compositing/DisplayFlush.h"

#include <memory>

struct xcb_connection_t;

namespace lumaret {

// Flushes the toolkit's own X connection, where its window requests wait.
class X11DisplayFlush final : public DisplayFlush {
public:
    // nullptr unless the toolkit application runs on X.
    static std::unique_ptr<X11DisplayFlush> open();

    explicit X11DisplayFlush(xcb_connection_t* connection) : connection_(connection) {}

    void flush() override;

private:
    xcb_connection_t* connection_;
};

} // namespace lumaret
