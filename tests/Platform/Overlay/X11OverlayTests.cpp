/*
 * Tests the X11 overlay on a virtual display. Each test shows a picture through the overlay, then
 * inspects the resulting window from a second X11Connection, as another client would, using
 * query-tree, attribute, geometry, shape and get-image requests. SetUp installs a ManualQueue as
 * the main dispatch queue before the display and overlay open, and TearDown destroys the overlay
 * before clearing that queue. Checks poll with eventually, up to five seconds, because the overlay
 * sends its requests over a connection of its own. Tests skip when Xvfb is missing.
 */
#include "Platform/Desktop/X11Connection.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Overlay/X11Overlay.h"

#include "tests/Platform/Desktop/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace lumaret {
namespace {

using testing::VirtualDisplay;

// xcb hands back replies that the caller must free with std::free, so each one is wrapped in a
// unique_ptr with that deleter. A failed request gives a null reply, which becomes an empty
// pointer that callers compare with nullptr.
template <typename Reply> std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply) {
    return {reply, &std::free};
}

// The overlay on a virtual display, looked at through a second connection
// as another client would.
class X11OverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        // Paired with TearDown: the queue is set here before the overlay opens and cleared there
        // only after the overlay is reset, so the overlay exists only while the queue is
        // installed.
        DispatchQueue::setMain(main);
        display = std::make_unique<VirtualDisplay>();
        ASSERT_TRUE(display->isRunning());
        // This connection only inspects the server; it is separate from the one the overlay opens
        // below on the same display name.
        x11 = std::make_unique<X11Connection>(display->name().c_str());
        ASSERT_TRUE(x11->isOpen());
        overlay = X11Overlay::open(display->name().c_str());
        ASSERT_NE(overlay, nullptr);
    }
    void TearDown() override {
        // Reset before setMain(nullptr) for the ordering noted in SetUp.
        overlay.reset();
        DispatchQueue::setMain(nullptr);
    }

    // A picture of one premultiplied colour.
    static OverlayImage image(int width, int height, std::uint32_t pixel) {
        return {width, height, std::vector<std::uint32_t>(std::size_t(width) * height, pixel), 1};
    }

    // The overlay's window: the root's child of its class, once mapped.
    std::optional<xcb_window_t> window() {
        std::optional<xcb_window_t> found;
        // The assignment inside the condition keeps the last child found. mapState runs its own
        // five-second poll nested inside this one.
        eventually([&] { return (found = child()) && mapState(*found, XCB_MAP_STATE_VIEWABLE); });
        return found;
    }
    std::optional<xcb_window_t> child() {
        // Lists the root's direct children; a window found this way is a top-level window of some
        // client.
        const auto tree = owned(
            xcb_query_tree_reply(x11->raw(), xcb_query_tree(x11->raw(), x11->root()), nullptr));
        // A failed query reports no window rather than reading a null reply.
        if (tree == nullptr)
            return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const auto names = x11->text(children[i], XCB_ATOM_WM_CLASS);
            // Matched by prefix, so a WM_CLASS value that carries more after
            // X11Overlay::windowClass still counts; the first match in stacking order is returned.
            if (names && names->starts_with(X11Overlay::windowClass))
                return children[i];
        }
        return std::nullopt;
    }
    auto attributes(xcb_window_t id) {
        return owned(xcb_get_window_attributes_reply(
            x11->raw(), xcb_get_window_attributes(x11->raw(), id), nullptr));
    }
    auto geometry(xcb_window_t id) {
        return owned(xcb_get_geometry_reply(x11->raw(), xcb_get_geometry(x11->raw(), id), nullptr));
    }
    // The overlay's requests come over a connection of their own: the server
    // may not have read them yet when this one asks.
    static bool eventually(const std::function<bool()>& done) {
        // Busy-waits without sleeping, re-checking done after each failure. A condition that
        // already holds returns at once; otherwise false comes back once five seconds pass.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done())
            if (std::chrono::steady_clock::now() > deadline)
                return false;
        return true;
    }
    bool showsPixel(xcb_window_t id, int x, int y, std::uint32_t expected) {
        return eventually([&] { return pixel(id, x, y) == expected; });
    }
    bool mapState(xcb_window_t id, std::uint8_t expected) {
        return eventually([&] {
            // A null reply (for example, a window that no longer exists) counts as not yet in the
            // expected state, so the poll keeps going.
            const auto now = attributes(id);
            return now != nullptr && now->map_state == expected;
        });
    }
    std::uint32_t pixel(xcb_window_t id, int x, int y) {
        // Reads a 1 x 1 Z-pixmap image with all planes (~0u). xcb takes 16-bit signed coordinates,
        // hence the casts.
        const auto got = owned(xcb_get_image_reply(
            x11->raw(),
            xcb_get_image(x11->raw(), XCB_IMAGE_FORMAT_Z_PIXMAP, id, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), 1, 1, ~0u),
            nullptr));
        // A missing reply or fewer than four data bytes yields 0xDEADBEEF, a value none of these
        // tests expects, so a read that fails never passes a check.
        if (got == nullptr || xcb_get_image_data_length(got.get()) < 4)
            return 0xDEADBEEF;
        std::uint32_t value = 0;
        // memcpy rather than a pointer cast, because the reply data carries no alignment guarantee
        // for uint32.
        std::memcpy(&value, xcb_get_image_data(got.get()), 4);
        return value;
    }

    // Shared because DispatchQueue::setMain takes a shared_ptr, while the fixture keeps its own
    // reference for the test's lifetime.
    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<X11Connection> x11;
    std::unique_ptr<X11Overlay> overlay;
};

TEST_F(X11OverlayTest, AnUnmanagedClearWindowAtTheTopCentreThatInputPassesThrough) {
    // The second argument is the gap from the top (y 2 below) and the third the opacity (0 in the
    // fade test reads back as pixel 0).
    ASSERT_TRUE(overlay->show(image(40, 20, 0xFFFF0000), 2, 1));
    const auto id = window();
    ASSERT_TRUE(id);
    const auto shown = attributes(*id);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->map_state, XCB_MAP_STATE_VIEWABLE);
    // An override-redirect window is placed by the client itself, without the window manager
    // reparenting or moving it.
    EXPECT_EQ(shown->override_redirect, 1);
    const auto where = geometry(*id);
    ASSERT_NE(where, nullptr);
    // A depth of 32 gives the window an alpha channel for the clear background.
    EXPECT_EQ(where->depth, 32);
    // The virtual screen is 320 wide.
    EXPECT_EQ(where->x, (320 - 40) / 2);
    EXPECT_EQ(where->y, 2);
    EXPECT_EQ(where->width, 40);
    EXPECT_EQ(where->height, 20);
    // No input region: clicks reach the windows underneath.
    const auto input = owned(xcb_shape_get_rectangles_reply(
        x11->raw(), xcb_shape_get_rectangles(x11->raw(), *id, XCB_SHAPE_SK_INPUT), nullptr));
    ASSERT_NE(input, nullptr);
    // An input shape with no rectangles is empty, so the window accepts no pointer input.
    EXPECT_EQ(input->rectangles_len, 0);
}

TEST_F(X11OverlayTest, SitsBelowTheDesktopsBars) {
    // Two desktops, the second current, with a bar 30 high above its work area.
    const std::uint32_t areas[] = {0, 0, 320, 240, 0, 30, 320, 210};
    xcb_change_property(x11->raw(), XCB_PROP_MODE_REPLACE, x11->root(), x11->atom("_NET_WORKAREA"),
                        XCB_ATOM_CARDINAL, 32, 8, areas);
    const std::uint32_t current = 1;
    xcb_change_property(x11->raw(), XCB_PROP_MODE_REPLACE, x11->root(),
                        x11->atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &current);
    // The get_input_focus round trip below returns only after the server has processed every
    // earlier request on this connection, including both property changes.
    x11->flush();
    // The property requests are in before the overlay's connection reads them.
    owned(xcb_get_input_focus_reply(x11->raw(), xcb_get_input_focus(x11->raw()), nullptr));

    ASSERT_TRUE(overlay->show(image(40, 20, 0xFFFF0000), 2, 1));
    const auto id = window();
    ASSERT_TRUE(id);
    const auto where = geometry(*id);
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->x, (320 - 40) / 2);
    EXPECT_EQ(where->y, 30 + 2);
}

TEST_F(X11OverlayTest, FadesByScalingItsPixelsAndHides) {
    // Shown at opacity 0, so the first read gives a fully transparent 0 pixel.
    ASSERT_TRUE(overlay->show(image(40, 20, 0xFFFF0000), 2, 0));
    const auto id = window();
    ASSERT_TRUE(id);
    EXPECT_EQ(pixel(*id, 20, 10), 0u);
    overlay->setOpacity(0.5);
    // Premultiplied scaling: alpha 0xFF and red 0xFF each times 0.5 is 127.5, which this test
    // expects as 0x80; green and blue stay 0.
    EXPECT_TRUE(showsPixel(*id, 20, 10, 0x80800000u));
    overlay->setOpacity(1);
    EXPECT_TRUE(showsPixel(*id, 20, 10, 0xFFFF0000u));

    // A wider picture is centred anew, at the opacity asked.
    ASSERT_TRUE(overlay->show(image(100, 30, 0xFF00FF00), 2, 1));
    // (90, 25) lies inside the new 100 x 30 picture but outside the old 40 x 20 one, so it only
    // matches once the window has grown and been redrawn.
    EXPECT_TRUE(showsPixel(*id, 90, 25, 0xFF00FF00u));
    const auto wider = geometry(*id);
    ASSERT_NE(wider, nullptr);
    // Re-centred: (320 - 100) / 2 = 110.
    EXPECT_EQ(wider->x, (320 - 100) / 2);
    EXPECT_EQ(wider->width, 100);

    overlay->hide();
    // Hiding unmaps the window; it is not destroyed, as the same id is still queried here.
    EXPECT_TRUE(mapState(*id, XCB_MAP_STATE_UNMAPPED));
}

TEST_F(X11OverlayTest, APictureLargerThanOneRequestArrivesWhole) {
    // 300 x 230 x 4 bytes: more than a request without big requests holds.
    OverlayImage big = image(300, 230, 0xFF0000FF);
    // A distinct last pixel shows whether the tail of the picture arrived, not just its start.
    big.pixels.back() = 0xFFFFFFFF;
    ASSERT_TRUE(overlay->show(big, 0, 1));
    const auto id = window();
    ASSERT_TRUE(id);
    EXPECT_TRUE(showsPixel(*id, 0, 0, 0xFF0000FFu));
    // (299, 229) is the last pixel, written by the final part of the transfer.
    EXPECT_TRUE(showsPixel(*id, 299, 229, 0xFFFFFFFFu));
}

TEST_F(X11OverlayTest, DrawsAtTheScaleOfTheScreensXftDpiReadWhenItAppears) {
    const auto setResources = [&](std::string_view text) {
        // RESOURCE_MANAGER is an 8-bit string on the root window; the length is in bytes, with no
        // terminator sent.
        xcb_change_property(x11->raw(), XCB_PROP_MODE_REPLACE, x11->root(),
                            XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
        x11->flush();
        // Round trip so the change is processed before scale() is asked.
        owned(xcb_get_input_focus_reply(x11->raw(), xcb_get_input_focus(x11->raw()), nullptr));
    };
    EXPECT_EQ(overlay->scale(), 1) << "no resources";
    setResources("Xft.antialias:\t1\nXft.dpi:\t192\n");
    // Xft.dpi 192 gives 2 pixels to a point.
    EXPECT_EQ(overlay->scale(), 2);

    // A 40 x 20 point picture at 2: 80 x 40 pixels, the gap in points too.
    OverlayImage doubled = image(80, 40, 0xFFFF0000);
    doubled.scale = 2;
    ASSERT_TRUE(overlay->show(doubled, 3, 1));
    const auto id = window();
    ASSERT_TRUE(id);
    const auto where = geometry(*id);
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->x, (320 - 80) / 2);
    // The gap of 3 points becomes 3 * 2 = 6 pixels; the x position (320 - 80) / 2 = 120 uses the
    // picture's pixel width.
    EXPECT_EQ(where->y, 6);
    EXPECT_EQ(where->width, 80);
    EXPECT_EQ(where->height, 40);
    EXPECT_TRUE(showsPixel(*id, 79, 39, 0xFFFF0000u));

    // A showing keeps its scale; the next one takes the screen's new one.
    setResources("Xft.dpi:\t96\n");
    EXPECT_EQ(overlay->scale(), 2);
    overlay->hide();
    // Once the showing ends, scale() reads the new Xft.dpi of 96 and gives 1.
    EXPECT_EQ(overlay->scale(), 1);
}

TEST(X11Overlay, NoXServerNoOverlay) {
    // The socket path leads to no X server, so open gives nullptr and no overlay.
    EXPECT_EQ(X11Overlay::open("/nonexistent/socket:99"), nullptr);
}

} // namespace
} // namespace lumaret
