/*
 * Tests X11ActiveApplication and X11Desktop against a private Xvfb display that has no window
 * manager. The fixture therefore writes the root-window properties a manager would publish:
 * _NET_ACTIVE_WINDOW, _NET_CLIENT_LIST and _NET_SUPPORTED. Windows are created bare, never mapped,
 * and carry only the identifying properties each test sets. Two desktop entries in a scratch data
 * folder give the lookup something to resolve against, one matched by file name and one by its
 * StartupWMClass. Tests skip when Xvfb is not installed.
 */
#include "Platform/Desktop/X11ActiveApplication.h"
#include "Platform/Desktop/X11Connection.h"
#include "Platform/Desktop/X11Desktop.h"
#include "Platform/Dispatch/ManualQueue.h"

#include "tests/Platform/Desktop/VirtualDisplay.h"
#include "tests/Platform/Process/ScratchFolder.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <thread>

namespace lumaret {
namespace {

using namespace std::chrono_literals;
using testing::ScratchFolder;
using testing::VirtualDisplay;

// The test plays the window manager on a virtual display of its own.
class X11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
        display = std::make_unique<VirtualDisplay>();
        ASSERT_TRUE(display->isRunning());
        x11 = std::make_unique<X11Connection>(display->name().c_str());
        ASSERT_TRUE(x11->isOpen());
        // The editor entry's file name equals the application id set on windows; the browser entry
        // is found only through its StartupWMClass value.
        folder.write("data/applications/org.example.Editor.desktop",
                     "[Desktop Entry]\nType=Application\nName=Editor\n");
        folder.write(
            "data/applications/firefox-esr.desktop",
            "[Desktop Entry]\nType=Application\nName=Browser\nStartupWMClass=Firefox-esr\n");
    }

    // The window is never mapped, and the create request goes out with the next flush, which
    // setText, setWords and activate each perform.
    std::uint32_t window() {
        const std::uint32_t id = xcb_generate_id(x11->raw());
        xcb_create_window(x11->raw(), XCB_COPY_FROM_PARENT, id, x11->root(), 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        return id;
    }
    void setText(std::uint32_t target, const char* property, const std::string& value) {
        xcb_change_property(x11->raw(), XCB_PROP_MODE_REPLACE, target, x11->atom(property),
                            x11->atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(value.size()),
                            value.data());
        x11->flush();
    }
    void setWords(std::uint32_t target, const char* property, std::uint32_t type,
                  std::vector<std::uint32_t> values) {
        // Format 32 means each value is one 32-bit item, so the length passed is the number of
        // words, not bytes.
        xcb_change_property(x11->raw(), XCB_PROP_MODE_REPLACE, target, x11->atom(property), type,
                            32, static_cast<std::uint32_t>(values.size()), values.data());
        x11->flush();
    }
    // Plays the window manager, which announces the focused window by writing the root's
    // _NET_ACTIVE_WINDOW.
    void activate(std::uint32_t target) {
        setWords(x11->root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {target});
    }
    X11ActiveApplication source() {
        return X11ActiveApplication(DesktopEntries({folder / "data"}), display->name());
    }

    ScratchFolder folder;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<X11Connection> x11;
};

TEST_F(X11DesktopTest, TheActiveWindowsApplicationIdNamesItsEntry) {
    auto front = source();
    EXPECT_EQ(front.frontmostID(), std::nullopt);

    const auto editor = window();
    setText(editor, "_GTK_APPLICATION_ID", "org.example.Editor");
    activate(editor);
    EXPECT_EQ(front.frontmostID(), "org.example.Editor");

    // Without an application id the window class is matched to the entry.
    const auto browser = window();
    // The explicit length 22 keeps the embedded NULs: WM_CLASS holds the instance and then the
    // class, each NUL-terminated, 9+1+11+1 bytes. The class part matches the browser entry's
    // StartupWMClass, so that entry's file name is the expected id.
    const std::string wmClass("Navigator\0Firefox-esr\0", 22);
    xcb_change_property(x11->raw(), XCB_PROP_MODE_REPLACE, browser, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(wmClass.size()),
                        wmClass.data());
    activate(browser);
    EXPECT_EQ(front.frontmostID(), "firefox-esr");

    // A window with neither an application id nor a class resolves to no entry, so the answer
    // becomes empty rather than staying at the previous id.
    activate(window());
    EXPECT_EQ(front.frontmostID(), std::nullopt);
}

TEST_F(X11DesktopTest, RunningApplicationsAreTheListedWindowsMappedOnceEach) {
    auto front = source();
    EXPECT_TRUE(front.runningIDs().empty());

    const auto editor = window();
    setText(editor, "_GTK_APPLICATION_ID", "org.example.Editor");
    const auto secondEditor = window();
    setText(secondEditor, "_GTK_APPLICATION_ID", "org.example.Editor");
    const auto browser = window();
    const std::string wmClass("Navigator\0Firefox-esr\0", 22);
    xcb_change_property(x11->raw(), XCB_PROP_MODE_REPLACE, browser, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(wmClass.size()),
                        wmClass.data());
    const auto anonymous = window();
    // The two editor windows share one id and the anonymous window has none, so four listed
    // windows yield two ids.
    setWords(x11->root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW,
             {browser, editor, anonymous, secondEditor});
    EXPECT_EQ(front.runningIDs(), (std::vector<std::string>{"firefox-esr", "org.example.Editor"}));
}

TEST_F(X11DesktopTest, AWatchReportsActivationsOnTheMainQueue) {
    // The watch delivers through the main queue; installing a ManualQueue lets the test decide
    // when those deliveries run.
    auto main = std::make_shared<ManualQueue>();
    DispatchQueue::setMain(main);
    auto front = source();
    std::vector<std::optional<std::string>> seen;
    {
        const auto watch =
            front.watch([&](const std::optional<std::string>& id) { seen.push_back(id); });
        const auto editor = window();
        setText(editor, "_KDE_NET_WM_DESKTOP_FILE", "org.example.Editor");
        // The watch thread may not listen yet: activate until it has heard.
        for (int i = 0; i < 400 && main->pendingCount() == 0; ++i) {
            activate(editor);
            std::this_thread::sleep_for(25ms);
        }
        // Runs everything the watch has posted so far. The last delivery must name the editor,
        // found through its _KDE_NET_WM_DESKTOP_FILE property.
        main->runUntilIdle();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), "org.example.Editor");
        // A second activation while the watch is still alive, waited on for up to 10 s, so a
        // delivery is likely pending when the watch goes out of scope.
        activate(editor);
        for (int i = 0; i < 400 && main->pendingCount() == 0; ++i)
            std::this_thread::sleep_for(25ms);
    }
    // Whatever the ended watch had posted is not delivered any more.
    const auto count = seen.size();
    main->runUntilIdle();
    EXPECT_EQ(seen.size(), count);
    // Restores the default main queue so later tests do not post to this fixture's ManualQueue.
    DispatchQueue::setMain(nullptr);
}

TEST_F(X11DesktopTest, ShowDesktopNeedsAWindowManagerThatSupportsIt) {
    // Nothing has set _NET_SUPPORTED on the fresh display, so the call must refuse rather than
    // send a request.
    EXPECT_FALSE(X11Desktop::toggleShowingDesktop(*x11));
}

TEST_F(X11DesktopTest, ShowDesktopAsksTheWindowManagerToToggle) {
    setWords(x11->root(), "_NET_SUPPORTED", XCB_ATOM_ATOM,
             {x11->atom("_NET_ACTIVE_WINDOW"), x11->atom("_NET_SHOWING_DESKTOP")});
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    // Selecting substructure redirect on the root makes this connection act as the window manager.
    // Client messages another client sends to the root with that mask then reach this connection.
    xcb_change_window_attributes(x11->raw(), x11->root(), XCB_CW_EVENT_MASK, &mask);
    x11->flush();

    const auto requested = [&]() -> std::optional<std::uint32_t> {
        // Polls for up to 400 × 25 ms, about 10 s. It returns the first data word of a
        // _NET_SHOWING_DESKTOP message and frees every event it reads.
        for (int i = 0; i < 400; ++i) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(x11->raw())) {
                std::optional<std::uint32_t> value;
                // The high bit of response_type marks events sent with SendEvent; masking it lets
                // such client messages match XCB_CLIENT_MESSAGE.
                if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                    const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                    if (message->type == x11->atom("_NET_SHOWING_DESKTOP"))
                        value = message->data.data32[0];
                }
                std::free(event);
                if (value)
                    return value;
            }
            std::this_thread::sleep_for(25ms);
        }
        return std::nullopt;
    };

    // A separate connection sends the requests, as another program would, while x11 listens as the
    // manager.
    X11Connection client(display->name().c_str());
    EXPECT_TRUE(X11Desktop::toggleShowingDesktop(client));
    // With _NET_SHOWING_DESKTOP never set the toggle asks for 1; once the test sets it to 1, the
    // next toggle asks for 0.
    EXPECT_EQ(requested(), 1u);
    setWords(x11->root(), "_NET_SHOWING_DESKTOP", XCB_ATOM_CARDINAL, {1});
    EXPECT_TRUE(X11Desktop::toggleShowingDesktop(client));
    EXPECT_EQ(requested(), 0u);
}

} // namespace
} // namespace lumaret
