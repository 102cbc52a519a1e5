// The GNOME desktop test's eyes on GNOME Shell, over the session bus of a
// test session. The Shell answers its screenshot and window calls only to
// the names of its own helpers; on a private bus the probe takes one.
//   gnome_shell_probe shot FILE.png        a screenshot of the whole screen
//   gnome_shell_probe lit FILE.png X Y W H  the bright pixels of an area: how
//                                          many, and their bounds "count x y w h"
//   gnome_shell_probe focus                the focused window's class (app id)
//   gnome_shell_probe leave-overview       closes the overview the Shell starts in
//   gnome_shell_probe click-corner left|right
//                                          a left click at the bottom left or right
//                                          corner of the screen, through a remote-
//                                          desktop session's pointer: input of the
//                                          user's to the Shell, as a real click
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QImage>
#include <QRect>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

int usage() {
    std::fputs("usage: gnome_shell_probe shot FILE.png\n"
               "       gnome_shell_probe lit FILE.png X Y WIDTH HEIGHT\n"
               "       gnome_shell_probe focus\n"
               "       gnome_shell_probe leave-overview\n"
               "       gnome_shell_probe click-corner left|right\n",
               stderr);
    return 2;
}

// The Shell's checks look up the caller among the owners of these names.
bool actAs(QDBusConnection& bus, const QString& name) {
    const auto reply =
        bus.interface()->registerService(name, QDBusConnectionInterface::ReplaceExistingService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

int shot(QDBusConnection& bus, const QString& file) {
    if (!actAs(bus, QStringLiteral("org.gnome.Screenshot")))
        return 1;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("/org/gnome/Shell/Screenshot"),
        QStringLiteral("org.gnome.Shell.Screenshot"), QStringLiteral("Screenshot"));
    call << false << false << file;
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        !reply.arguments().constFirst().toBool()) {
        std::fprintf(stderr, "gnome_shell_probe: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    return 0;
}

int lit(const QString& file, const QRect& area) {
    const QImage image(file);
    if (image.isNull())
        return 1;
    int count = 0;
    QRect bounds;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 160) {
                ++count;
                bounds |= QRect(x, y, 1, 1);
            }
        }
    std::printf("%d %d %d %d %d\n", count, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    return 0;
}

int focus(QDBusConnection& bus) {
    if (!actAs(bus, QStringLiteral("org.freedesktop.impl.portal.desktop.gnome")))
        return 1;
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell/Introspect"),
        QStringLiteral("org.gnome.Shell.Introspect"), QStringLiteral("GetWindows"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "gnome_shell_probe: %s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    // a{ta{sv}}: window id to its properties.
    const QDBusArgument windows = reply.arguments().constFirst().value<QDBusArgument>();
    windows.beginMap();
    while (!windows.atEnd()) {
        quint64 id = 0;
        QVariantMap properties;
        windows.beginMapEntry();
        windows >> id >> properties;
        windows.endMapEntry();
        if (properties.value(QStringLiteral("has-focus")).toBool())
            std::printf("%s\n",
                        qPrintable(properties.value(QStringLiteral("wm-class")).toString()));
    }
    windows.endMap();
    return 0;
}

int leaveOverview(QDBusConnection& bus) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Shell"), QStringLiteral("/org/gnome/Shell"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    call << QStringLiteral("org.gnome.Shell") << QStringLiteral("OverviewActive")
         << QVariant::fromValue(QDBusVariant(false));
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage ? 0 : 1;
}

bool called(QDBusConnection& bus, const QString& path, const QString& interface,
            const QString& method, const QVariantList& arguments, QDBusMessage* reply = nullptr) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.gnome.Mutter.RemoteDesktop"), path, interface, method);
    call.setArguments(arguments);
    const QDBusMessage answer = bus.call(call, QDBus::Block, 10000);
    if (answer.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "gnome_shell_probe: %s: %s\n", qPrintable(method),
                     qPrintable(answer.errorMessage()));
        return false;
    }
    if (reply != nullptr)
        *reply = answer;
    return true;
}

int clickCorner(QDBusConnection& bus, bool left) {
    QDBusMessage reply;
    if (!called(bus, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                QStringLiteral("org.gnome.Mutter.RemoteDesktop"), QStringLiteral("CreateSession"),
                {}, &reply) ||
        reply.arguments().isEmpty())
        return 1;
    const QString session = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    const QString sessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
    const auto send = [&](const char* method, const QVariantList& arguments) {
        return called(bus, session, sessionInterface, QString::fromLatin1(method), arguments);
    };
    // Moved far beyond the corner, the pointer stops at it; BTN_LEFT is 0x110.
    const bool clicked =
        send("Start", {}) && send("NotifyPointerMotionRelative", {left ? -100000.0 : 100000.0, 100000.0}) &&
        send("NotifyPointerButton", {0x110, true}) && send("NotifyPointerButton", {0x110, false});
    // The device goes with the session: the release is handled first.
    QThread::msleep(300);
    send("Stop", {});
    return clicked ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return usage();
    if (args[1] == QLatin1String("lit") && args.size() == 7) {
        bool ok[4] = {};
        const QRect area(args[3].toInt(&ok[0]), args[4].toInt(&ok[1]), args[5].toInt(&ok[2]),
                         args[6].toInt(&ok[3]));
        return ok[0] && ok[1] && ok[2] && ok[3] ? lit(args[2], area) : usage();
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 1;
    if (args[1] == QLatin1String("shot") && args.size() == 3)
        return shot(bus, args[2]);
    if (args[1] == QLatin1String("focus") && args.size() == 2)
        return focus(bus);
    if (args[1] == QLatin1String("leave-overview") && args.size() == 2)
        return leaveOverview(bus);
    if (args[1] == QLatin1String("click-corner") && args.size() == 3 &&
        (args[2] == QLatin1String("left") || args[2] == QLatin1String("right")))
        return clickCorner(bus, args[2] == QLatin1String("left"));
    return usage();
}
