/*
 * Tests WaylandConnection with no compositor at all, and against a libwayland-server display run
 * in a thread that offers wl_output at version 2. BareCompositor points XDG_RUNTIME_DIR at a fresh
 * folder for its lifetime and creates the socket there. On teardown it ends the display loop,
 * joins the thread and removes the folder.
 */
#include "Platform/Wayland/WaylandConnection.h"

#include "tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <wayland-client-protocol.h>
#include <wayland-server-core.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace lumaret {
namespace {

// A compositor that offers globals and nothing else, serving in a thread of
// its own on a socket in a private runtime folder.
class BareCompositor {
public:
    BareCompositor() {
        char pattern[] = "/tmp/lumaret-wayland-XXXXXX";
        runtime_ = ::mkdtemp(pattern);
        // Set before wl_display_add_socket_auto, which places the socket in XDG_RUNTIME_DIR.
        runtimeVariable_.emplace("XDG_RUNTIME_DIR", runtime_);
        display_ = wl_display_create();
        socket_ = wl_display_add_socket_auto(display_);
    }
    // wl_display_terminate makes wl_display_run return so the join can finish; without start()
    // there is no thread to stop.
    ~BareCompositor() {
        if (thread_.joinable()) {
            wl_display_terminate(display_);
            thread_.join();
        }
        wl_display_destroy(display_);
        std::filesystem::remove_all(runtime_);
    }

    void offer(const wl_interface& interface, int version) {
        wl_global_create(display_, &interface, version, nullptr, &BareCompositor::bindNothing);
    }
    void start() {
        thread_ = std::thread([this] { wl_display_run(display_); });
    }
    const char* socket() const { return socket_; }

private:
    // Creates a wl_output resource at the version the client asked for, with no implementation, so
    // the client's bind succeeds and nothing more happens.
    static void bindNothing(wl_client* client, void*, std::uint32_t version, std::uint32_t id) {
        wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    }

    std::string runtime_;
    std::optional<ScopedEnvironment> runtimeVariable_;
    wl_display* display_ = nullptr;
    const char* socket_ = nullptr;
    std::thread thread_;
};

TEST(WaylandConnection, WithoutACompositorItIsClosedAndBindsNothing) {
    char pattern[] = "/tmp/lumaret-wayland-XXXXXX";
    const std::string empty = ::mkdtemp(pattern);
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", empty);
    // The name is looked up in the empty runtime folder, so the connection cannot open.
    WaylandConnection connection("wayland-none");
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(connection.fileDescriptor(), -1);
    EXPECT_EQ(connection.bind(wl_output_interface, 4), nullptr);
    EXPECT_FALSE(connection.roundtrip());
    EXPECT_FALSE(connection.readAndDispatch());
    std::filesystem::remove_all(empty);
}

TEST(WaylandConnection, ListsTheGlobalsAndBindsAtTheLowerVersion) {
    BareCompositor compositor;
    compositor.offer(wl_output_interface, 2);
    compositor.start();

    WaylandConnection connection(compositor.socket());
    ASSERT_TRUE(connection.isOpen());
    ASSERT_NE(connection.find("wl_output"), nullptr);
    EXPECT_EQ(connection.find("wl_output")->version, 2u);
    EXPECT_EQ(connection.find("zwlr_layer_shell_v1"), nullptr);

    // Asking for version 4 where 2 is offered binds at 2, the lower of the two.
    auto* output = connection.bind<wl_output>(wl_output_interface, 4);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(wl_output_get_version(output), 2u);
    EXPECT_TRUE(connection.roundtrip());
    EXPECT_TRUE(connection.readAndDispatch());
    wl_output_destroy(output);
}

} // namespace
} // namespace lumaret
