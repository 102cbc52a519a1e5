#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace lumaret::testing {

using SettingsGroups = QMap<QString, QVariantMap>;

// The desktop portal's settings interface as a test plays it: answers ReadAll
// from the values it holds and announces changes with SettingChanged. Served
// on a connection of its own, under the portal's well-known name.
class FakeSettingsPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    static constexpr const char* service = "org.freedesktop.portal.Desktop";
    static constexpr const char* path = "/org/freedesktop/portal/desktop";

    explicit FakeSettingsPortal(SettingsGroups groups) : groups_(std::move(groups)) {
        qDBusRegisterMetaType<SettingsGroups>();
    }

    // Registers on its own connection to `address`; false when the bus refused.
    bool serve(const QString& address) {
        connection_ = QDBusConnection::connectToBus(address, QStringLiteral("fake-portal"));
        return connection_.isConnected() &&
               connection_.registerObject(path, this,
                                          QDBusConnection::ExportAllSlots |
                                              QDBusConnection::ExportAllSignals) &&
               connection_.registerService(service);
    }
    void stop() {
        connection_.unregisterService(service);
        connection_.unregisterObject(path);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    void change(const QString& group, const QString& key, const QVariant& value) {
        groups_[group][key] = value;
        emit SettingChanged(group, key, QDBusVariant(value));
    }

    // Answers ReadAll with `answer` as it stands, whatever its D-Bus type: a
    // peer that owns the portal's name need not speak its interface.
    void answerWith(QVariant answer) { rawAnswer_ = std::move(answer); }

    int readCount = 0;

public slots:
    SettingsGroups ReadAll(const QStringList& namespaces, const QDBusMessage& message) {
        ++readCount;
        if (rawAnswer_.isValid()) {
            message.setDelayedReply(true);
            connection_.send(message.createReply(rawAnswer_));
            return {};
        }
        SettingsGroups answer;
        for (auto it = groups_.cbegin(); it != groups_.cend(); ++it)
            if (namespaces.isEmpty() || namespaces.contains(it.key()))
                answer.insert(it.key(), it.value());
        return answer;
    }

signals:
    void SettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    SettingsGroups groups_;
    QVariant rawAnswer_;
    QDBusConnection connection_{QString()};
};

} // namespace lumaret::testing
