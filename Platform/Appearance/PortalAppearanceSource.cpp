#include "Platform/Appearance/PortalAppearanceSource.h"

#include "Kit/Log.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QStringList>

namespace lumaret {

namespace {

// Values inside a{sv} may arrive wrapped once more, as older portals answer.
QVariant unwrapped(QVariant value) {
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// ReadAll's answer: namespace -> key -> value.
constexpr const char* readAllSignature = "a{sa{sv}}";

// The portal's numbers are unsigned; a value of another type (a string that
// happens to read as a number included) is not a setting.
std::optional<uint> unsignedValue(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<uint>())
        return std::nullopt;
    return value.toUInt();
}

// The portal's colour scheme: 1 prefers dark, 2 prefers light, 0 (or anything
// else) states no preference.
std::optional<bool> darkFromScheme(const QVariant& value) {
    const std::optional<uint> scheme = unsignedValue(value);
    if (!scheme)
        return std::nullopt;
    if (*scheme == 1)
        return true;
    if (*scheme == 2)
        return false;
    return std::nullopt;
}

} // namespace

PortalAppearanceSource::PortalAppearanceSource(QDBusConnection connection, QObject* parent)
    : QObject(parent), connection_(std::move(connection)) {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
    if (!connection_.isConnected())
        return;
    // The slot's argument types are found by name, and Qt registers the
    // variant type only on first use: without this the connection fails in a
    // process that has not used it yet.
    qRegisterMetaType<QDBusVariant>();
    connection_.connect(service, path, interface, "SettingChanged", this,
                        SLOT(settingChanged(QString, QString, QDBusVariant)));
    // A portal that starts (or restarts) later is read then; one that goes
    // away leaves the palette to decide.
    watcher_ = new QDBusServiceWatcher(service, connection_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& newOwner) {
                if (newOwner.isEmpty())
                    forget();
                else
                    readAll();
            });
    readAll();
}

PortalAppearanceSource::~PortalAppearanceSource() = default;

Appearance PortalAppearanceSource::current() const {
    Appearance appearance;
    appearance.dark = dark_.value_or(paletteIsDark());
    appearance.increasedContrast = increasedContrast_;
    appearance.reduceMotion = reduceMotion_;
    return appearance;
}

bool PortalAppearanceSource::paletteIsDark() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightnessF() <
           palette.color(QPalette::WindowText).lightnessF();
}

bool PortalAppearanceSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched == QCoreApplication::instance() &&
        event->type() == QEvent::ApplicationPaletteChange && !dark_)
        notifyChanged();
    return QObject::eventFilter(watched, event);
}

void PortalAppearanceSource::readAll() {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, "ReadAll");
    message << QStringList{appearanceNamespace, interfaceNamespace};
    // Asynchronous: a portal that is slow to start must not hold up the main
    // thread; until it answers the palette decides.
    auto* call = new QDBusPendingCallWatcher(connection_.asyncCall(message), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) { readFinished(finished); });
}

void PortalAppearanceSource::readFinished(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    if (reply.type() != QDBusMessage::ReplyMessage)
        return;
    // Whoever owns the name answers; only the portal's own type is read, at
    // every level, so that another answer cannot be taken apart as if it were.
    const QVariant first =
        reply.arguments().isEmpty() ? QVariant() : reply.arguments().constFirst();
    if (reply.signature() != QLatin1String(readAllSignature) ||
        first.metaType() != QMetaType::fromType<QDBusArgument>()) {
        if (!wrongAnswerLogged_)
            Log::app().error("the settings portal answered with another type (%{public}s); "
                             "the palette decides the appearance",
                             reply.signature().toStdString());
        wrongAnswerLogged_ = true;
        return;
    }
    const QDBusArgument groups = first.value<QDBusArgument>();
    answered_ = true;
    bool changed = false;
    groups.beginMap();
    while (!groups.atEnd()) {
        QString group;
        QVariantMap values;
        groups.beginMapEntry();
        groups >> group >> values;
        groups.endMapEntry();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            changed = apply(group, it.key(), it.value()) || changed;
    }
    groups.endMap();
    if (changed)
        notifyChanged();
}

void PortalAppearanceSource::settingChanged(const QString& group, const QString& key,
                                            const QDBusVariant& value) {
    if (apply(group, key, value.variant()))
        notifyChanged();
}

bool PortalAppearanceSource::apply(const QString& group, const QString& key,
                                   const QVariant& wrapped) {
    const QVariant value = unwrapped(wrapped);
    if (group == QLatin1String(appearanceNamespace) && key == QLatin1String("color-scheme")) {
        const std::optional<bool> dark = darkFromScheme(value);
        const bool changed = dark_.value_or(paletteIsDark()) != dark.value_or(paletteIsDark());
        dark_ = dark;
        return changed;
    }
    if (group == QLatin1String(appearanceNamespace) && key == QLatin1String("contrast")) {
        const bool increased = unsignedValue(value) == 1u;
        return std::exchange(increasedContrast_, increased) != increased;
    }
    if (group == QLatin1String(interfaceNamespace) && key == QLatin1String("enable-animations")) {
        if (value.metaType() != QMetaType::fromType<bool>())
            return false;
        const bool reduce = !value.toBool();
        return std::exchange(reduceMotion_, reduce) != reduce;
    }
    return false;
}

void PortalAppearanceSource::forget() {
    const Appearance before = current();
    answered_ = false;
    dark_.reset();
    increasedContrast_ = false;
    reduceMotion_ = false;
    if (current() != before)
        notifyChanged();
}

} // namespace lumaret
