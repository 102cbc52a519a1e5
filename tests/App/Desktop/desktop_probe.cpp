// Helpers for the desktop tests, on the X server of $DISPLAY:
//   desktop_probe portal N            serves the settings portal's colour scheme
//                                     N (1 dark, 2 light, 0 no preference) on
//                                     the session bus; a line with another
//                                     number on standard input changes it;
//                                     ends at the end of the input
//   desktop_probe traycolours R G B   announces R G B (0-65535) as the X tray's
//                                     foreground (_NET_SYSTEM_TRAY_COLORS on
//                                     the tray selection's owner)
//   desktop_probe watcher             claims the tray hosts' watcher name
//                                     (org.kde.StatusNotifierWatcher) on the
//                                     session bus; for each item registered
//                                     prints "registered SERVICE", then
//                                     "icon NAME PICTURES" as the item gives
//                                     them, and clicks the item (Activate)
//   desktop_probe refusingwatcher     claims the watcher's name and refuses each
//                                     item with an error; prints "refused
//                                     SERVICE"
//   desktop_probe compositor          plays a compositing manager by its
//                                     selection (_NET_WM_CM_S<n>) alone and
//                                     prints "ready"; a line with a number N
//                                     on standard input takes or gives up the
//                                     selection N times, each the opposite of
//                                     the last, then prints "flipped N"; ends
//                                     at the end of the input
//   desktop_probe silentwatcher       claims the watcher's name and answers
//                                     nothing (a hung tray host); prints
//                                     "asked MEMBER" for each call it holds
//   desktop_probe ink X Y W H         prints the darkest and the brightest
//                                     luminance (0-255) on screen in that
//                                     rectangle
//   desktop_probe firstink SECONDS    waits up to SECONDS for Lumaret's tray
//                                     icon window, reads it every millisecond
//                                     and prints the darkest and the brightest
//                                     luminance of the first picture that
//                                     shows a glyph: what the icon looked
//                                     like when first drawn
//   desktop_probe dock EDGE SIZE      maps a dock (_NET_WM_WINDOW_TYPE_DOCK)
//                                     along EDGE (top, bottom, left, right)
//                                     that reserves SIZE pixels of it
//                                     (_NET_WM_STRUT_PARTIAL), prints
//                                     "docked" and keeps it until ended
//   desktop_probe flood WINDOW SECONDS
//                                     rewrites _NET_FRAME_EXTENTS of the
//                                     window WINDOW as fast as the server
//                                     takes it for SECONDS, each time another
//                                     frame, ending with the one it found,
//                                     and prints the number of changes
#include "tests/Platform/Appearance/FakeSettingsPortal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using lumaret::testing::FakeSettingsPortal;

unsigned colorScheme(const char* number) {
    return static_cast<unsigned>(std::strtoul(number, nullptr, 10));
}

int portal(const char* scheme) {
    FakeSettingsPortal fake(
        {{QStringLiteral("org.freedesktop.appearance"),
          {{QStringLiteral("color-scheme"), QVariant::fromValue(colorScheme(scheme))}}}});
    if (!fake.serve(QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")))) {
        std::fputs("desktop_probe: cannot serve the portal\n", stderr);
        return 1;
    }
    std::puts("serving");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) {
            QCoreApplication::quit();
            return;
        }
        line[std::strcspn(line, "\n")] = '\0';
        fake.change(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                    QVariant::fromValue(colorScheme(line)));
    });
    return QCoreApplication::exec();
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return result;
}

xcb_screen_t* screenOf(xcb_connection_t* connection, int number) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < number && screens.rem > 1; ++i)
        xcb_screen_next(&screens);
    return screens.data;
}

// A round trip: the server has made every change asked before it.
void roundTrip(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

int trayColours(char** rgb) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection) != 0)
        return 1;
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom(connection, selection.c_str())),
        nullptr);
    if (owner == nullptr || owner->owner == XCB_WINDOW_NONE) {
        std::fputs("desktop_probe: no tray\n", stderr);
        return 1;
    }
    // Foreground, then error, warning and success colours.
    std::uint32_t colours[12] = {0, 0, 0, 0xffff, 0, 0, 0xffff, 0xffff, 0, 0, 0xffff, 0};
    for (int i = 0; i < 3; ++i)
        colours[i] = static_cast<std::uint32_t>(std::strtoul(rgb[i], nullptr, 10));
    const xcb_atom_t property = atom(connection, "_NET_SYSTEM_TRAY_COLORS");
    // Checked: the answer says the server has made the change.
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_change_property_checked(connection, XCB_PROP_MODE_REPLACE, owner->owner,
                                                property, XCB_ATOM_CARDINAL, 32, 12, colours));
    std::free(owner);
    const bool done = error == nullptr;
    std::free(error);
    xcb_disconnect(connection);
    return done ? 0 : 1;
}

// A viewable window of Lumaret's no larger than a tray icon, searched from
// `window` down; 0 when there is none.
xcb_window_t trayIconWindow(xcb_connection_t* connection, xcb_window_t window, int depth) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (tree == nullptr)
        return 0;
    xcb_window_t found = 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == 0; ++i) {
        const xcb_window_t child = children[i];
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, child, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
            nullptr);
        const bool ours =
            name != nullptr && xcb_get_property_value_length(name) >= 7 &&
            std::strncmp(static_cast<const char*>(xcb_get_property_value(name)), "lumaret", 7) == 0;
        std::free(name);
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, child), nullptr);
        const bool viewable =
            attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, child), nullptr);
        const bool small = geometry != nullptr && geometry->width > 1 && geometry->width <= 64 &&
                           geometry->height <= 64;
        std::free(geometry);
        if (ours && viewable && small)
            found = child;
        else if (depth < 4)
            found = trayIconWindow(connection, child, depth + 1);
    }
    std::free(tree);
    return found;
}

int firstInk(const char* seconds) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0)
        return 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(std::atof(seconds) * 1000));
    xcb_window_t icon = 0;
    int pictures = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (icon == 0)
            icon = trayIconWindow(connection, root, 0);
        xcb_get_geometry_reply_t* geometry =
            icon != 0
                ? xcb_get_geometry_reply(connection, xcb_get_geometry(connection, icon), nullptr)
                : nullptr;
        xcb_get_image_reply_t* image =
            geometry != nullptr
                ? xcb_get_image_reply(connection,
                                      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, icon, 0,
                                                    0, geometry->width, geometry->height, ~0u),
                                      nullptr)
                : nullptr;
        std::free(geometry);
        if (image == nullptr) {
            icon = 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ++pictures;
        // 32 bits a pixel, blue first, at depths 24 and 32 alike.
        const auto* bytes = xcb_get_image_data(image);
        const int length = xcb_get_image_data_length(image);
        std::vector<int> lumas;
        int histogram[256] = {};
        for (int i = 0; i + 3 < length; i += 4) {
            lumas.push_back(qGray(bytes[i + 2], bytes[i + 1], bytes[i]));
            ++histogram[lumas.back()];
        }
        std::free(image);
        // The tray is the commonest colour; a glyph, even white on a light
        // tray, is a few pixels away from it.
        const int tray = static_cast<int>(std::max_element(histogram, histogram + 256) - histogram);
        const auto glyph = std::count_if(lumas.begin(), lumas.end(),
                                         [&](int luma) { return std::abs(luma - tray) > 10; });
        if (glyph >= 5) {
            const auto [darkest, brightest] = std::minmax_element(lumas.begin(), lumas.end());
            std::printf("%d %d\n", *darkest, *brightest);
            std::fprintf(stderr, "desktop_probe: first glyph in picture %d, on a tray of %d\n",
                         pictures, tray);
            xcb_disconnect(connection);
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::fprintf(stderr, "desktop_probe: no glyph seen (%d pictures)\n", pictures);
    xcb_disconnect(connection);
    return 1;
}

// The watcher with which tray items register, with a host said to show them.
class Watcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    explicit Watcher(bool refuses = false) : refuses_(refuses) {}
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return items_; }

public slots:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
        if (refuses_) {
            message.setDelayedReply(true);
            QDBusConnection::sessionBus().send(message.createErrorReply(
                QDBusError::AccessDenied, QStringLiteral("this tray host takes no items")));
            std::printf("refused %s\n", qPrintable(service));
            std::fflush(stdout);
            return;
        }
        items_.append(service);
        std::printf("registered %s\n", qPrintable(service));
        std::fflush(stdout);
        // The item's own name, or the sender's when it gives only a path.
        const QString owner = service.startsWith('/') ? message.service() : service;
        const QString path = service.startsWith('/') ? service : "/StatusNotifierItem";
        const QVariant name = property(owner, path, "IconName");
        const QDBusArgument pictures = property(owner, path, "IconPixmap").value<QDBusArgument>();
        int count = 0;
        pictures.beginArray();
        while (!pictures.atEnd()) {
            int width = 0, height = 0;
            QByteArray pixels;
            pictures.beginStructure();
            pictures >> width >> height >> pixels;
            pictures.endStructure();
            count += pixels.size() == width * height * 4 ? 1 : 0;
        }
        pictures.endArray();
        std::printf("icon %s %d\n", qPrintable(name.toString()), count);
        std::fflush(stdout);
        QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(owner, path, "org.kde.StatusNotifierItem", "Activate")
                << 0 << 0,
            QDBus::NoBlock);
    }

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    static QVariant property(const QString& owner, const QString& path, const char* name) {
        const QDBusMessage reply = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall(owner, path, "org.freedesktop.DBus.Properties", "Get")
            << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromLatin1(name));
        return reply.arguments().isEmpty()
                   ? QVariant()
                   : reply.arguments().constFirst().value<QDBusVariant>().variant();
    }

    bool refuses_;
    QStringList items_;
};

int watcher(bool refuses) {
    Watcher watcher(refuses);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject("/StatusNotifierWatcher", &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService("org.kde.StatusNotifierWatcher")) {
        std::fputs("desktop_probe: cannot claim the watcher's name\n", stderr);
        return 1;
    }
    std::puts("watching");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// A compositing manager that comes and goes as the test says, by its
// selection alone.
int compositor() {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection) != 0)
        return 1;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screenOf(connection, screen)->root,
                      0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
    const xcb_atom_t selection = atom(connection, name.c_str());
    bool owned = false;
    const auto flip = [&] {
        owned = !owned;
        xcb_set_selection_owner(connection, owned ? window : xcb_window_t{XCB_WINDOW_NONE},
                                selection, XCB_CURRENT_TIME);
    };
    roundTrip(connection);
    std::puts("ready");
    std::fflush(stdout);
    char line[64] = {};
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        const long flips = std::strtol(line, nullptr, 10);
        for (long done = 0; done < flips; ++done)
            flip();
        roundTrip(connection);
        std::printf("flipped %ld\n", flips);
        std::fflush(stdout);
    }
    xcb_disconnect(connection);
    return 0;
}

// A panel or dock of another program that reserves a strip of the screen
// along one edge, as the window manager reads it for the work area.
int dock(const char* edge, const char* size) {
    int number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &number);
    if (xcb_connection_has_error(connection) != 0)
        return 1;
    const xcb_screen_t* screen = screenOf(connection, number);
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL,
                      &screen->black_pixel);
    const xcb_atom_t type = atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dockType = atom(connection, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, type, XCB_ATOM_ATOM, 32, 1,
                        &dockType);
    const xcb_atom_t strutPartial = atom(connection, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t strut = atom(connection, "_NET_WM_STRUT");
    const std::uint32_t width = screen->width_in_pixels;
    const std::uint32_t height = screen->height_in_pixels;
    const std::string side = edge;
    const auto pixels = static_cast<std::uint32_t>(std::strtoul(size, nullptr, 10));
    // Left, right, top, bottom; then each one's start and end along its edge.
    std::uint32_t partial[12] = {};
    std::uint32_t place[4] = {};
    if (side == "left") {
        partial[0] = pixels;
        partial[5] = height - 1;
        place[2] = pixels, place[3] = height;
    } else if (side == "right") {
        partial[1] = pixels;
        partial[7] = height - 1;
        place[0] = width - pixels, place[2] = pixels, place[3] = height;
    } else if (side == "top") {
        partial[2] = pixels;
        partial[9] = width - 1;
        place[2] = width, place[3] = pixels;
    } else if (side == "bottom") {
        partial[3] = pixels;
        partial[11] = width - 1;
        place[1] = height - pixels, place[2] = width, place[3] = pixels;
    } else {
        std::fputs("desktop_probe: the edge is one of top, bottom, left, right\n", stderr);
        return 2;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, strutPartial, XCB_ATOM_CARDINAL,
                        32, 12, partial);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, strut, XCB_ATOM_CARDINAL, 32, 4,
                        partial);
    xcb_configure_window(connection, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         place);
    xcb_map_window(connection, window);
    roundTrip(connection);
    std::puts("docked");
    std::fflush(stdout);
    // The dock goes with the connection, when the process is ended.
    for (;;)
        ::pause();
}

// A hostile peer: another program may change any window's properties, the
// window manager's word on a frame among them.
int flood(const char* window, const char* seconds) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0)
        return 1;
    const auto target = static_cast<xcb_window_t>(std::strtoul(window, nullptr, 0));
    const xcb_atom_t extents = atom(connection, "_NET_FRAME_EXTENTS");
    std::uint32_t found[4] = {1, 1, 20, 4};
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, target, extents, XCB_ATOM_CARDINAL, 0, 4),
            nullptr)) {
        if (xcb_get_property_value_length(reply) == sizeof found)
            std::memcpy(found, xcb_get_property_value(reply), sizeof found);
        std::free(reply);
    }
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(std::atof(seconds) * 1000));
    long changes = 0;
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 1000; ++i, ++changes) {
            // Each one another top: 1 to 7 more than the window manager's.
            const auto more = static_cast<std::uint32_t>(changes % 7) + 1;
            std::uint32_t frame[4] = {found[0], found[1], found[2] + more, found[3]};
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target, extents,
                                XCB_ATOM_CARDINAL, 32, 4, frame);
        }
        // Paced by the server: no more asked than it has made.
        roundTrip(connection);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target, extents, XCB_ATOM_CARDINAL, 32,
                        4, found);
    roundTrip(connection);
    std::printf("%ld\n", changes + 1);
    xcb_disconnect(connection);
    return 0;
}

// A tray host that hangs: it owns the watcher's name and every call to it
// waits for ever.
class SilentWatcher final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        std::printf("asked %s\n", qPrintable(message.member()));
        std::fflush(stdout);
        return true;
    }
};

int silentWatcher() {
    SilentWatcher watcher;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject("/StatusNotifierWatcher", &watcher) ||
        !bus.registerService("org.kde.StatusNotifierWatcher")) {
        std::fputs("desktop_probe: cannot claim the watcher's name\n", stderr);
        return 1;
    }
    std::puts("watching");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

int ink(char** rect) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 1;
    const QImage image = screen
                             ->grabWindow(0, std::atoi(rect[0]), std::atoi(rect[1]),
                                          std::atoi(rect[2]), std::atoi(rect[3]))
                             .toImage();
    if (image.isNull())
        return 1;
    int darkest = 255;
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int luma = qGray(image.pixel(x, y));
            darkest = std::min(darkest, luma);
            brightest = std::max(brightest, luma);
        }
    std::printf("%d %d\n", darkest, brightest);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "portal") == 0)
        return portal(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "watcher") == 0)
        return watcher(false);
    if (argc == 2 && std::strcmp(argv[1], "refusingwatcher") == 0)
        return watcher(true);
    if (argc == 2 && std::strcmp(argv[1], "compositor") == 0)
        return compositor();
    if (argc == 2 && std::strcmp(argv[1], "silentwatcher") == 0)
        return silentWatcher();
    if (argc == 5 && std::strcmp(argv[1], "traycolours") == 0)
        return trayColours(argv + 2);
    if (argc == 6 && std::strcmp(argv[1], "ink") == 0)
        return ink(argv + 2);
    if (argc == 3 && std::strcmp(argv[1], "firstink") == 0)
        return firstInk(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "dock") == 0)
        return dock(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "flood") == 0)
        return flood(argv[2], argv[3]);
    std::fputs("usage: desktop_probe portal N | traycolours R G B | watcher | refusingwatcher"
               " | compositor | silentwatcher | ink X Y W H | firstink SECONDS"
               " | dock EDGE SIZE | flood WINDOW SECONDS\n",
               stderr);
    return 2;
}

#include "desktop_probe.moc"
