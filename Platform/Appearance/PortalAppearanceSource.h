#pragma once

#include "Platform/Appearance/AppearanceSource.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QDBusVariant;

namespace lumaret {

// The desktop's appearance on Linux: the settings portal's
// org.freedesktop.appearance color-scheme (dark) and contrast (increased
// contrast), and GNOME's enable-animations (off means reduce motion), read over
// D-Bus and followed through the portal's SettingChanged signal. Where the
// portal is missing or states no colour preference, the application palette's
// lightness decides dark; changes of the palette are announced too.
// Reduce transparency has no source here and stays off. Main thread only.
class PortalAppearanceSource final : public QObject, public AppearanceSource {
    Q_OBJECT
public:
    static constexpr const char* service = "org.freedesktop.portal.Desktop";
    static constexpr const char* path = "/org/freedesktop/portal/desktop";
    static constexpr const char* interface = "org.freedesktop.portal.Settings";
    static constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
    static constexpr const char* interfaceNamespace = "org.gnome.desktop.interface";

    explicit PortalAppearanceSource(QDBusConnection connection = QDBusConnection::sessionBus(),
                                    QObject* parent = nullptr);
    ~PortalAppearanceSource() override;

    Appearance current() const override;

    // True once the portal answered the first read.
    bool hasPortal() const { return answered_; }

    // The palette's verdict, used when the portal says nothing about dark.
    static bool paletteIsDark();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void readAll();
    void readFinished(QDBusPendingCallWatcher* call);
    // True when the value changed anything.
    bool apply(const QString& group, const QString& key, const QVariant& value);
    void forget();

    QDBusConnection connection_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool answered_ = false;
    bool wrongAnswerLogged_ = false;
    // Absent: no preference from the portal, the palette decides.
    std::optional<bool> dark_;
    bool increasedContrast_ = false;
    bool reduceMotion_ = false;
};

} // namespace lumaret
