#pragma once

#include "Platform/Notifications/DesktopNotifier.h"

#include <QDBusConnection>
#include <QObject>

#include <cstdint>
#include <optional>

namespace lumaret {

// The notifications over Qt D-Bus: of normal urgency, so that the desktop
// shows a banner (low urgency shows none on some), transient, so that none
// piles up in its history, and each replacing the last through the id the
// server returned, so that a slide shows one banner that updates. Calls never
// block: an answer arrives on the event loop.
class DBusDesktopNotifier final : public QObject, public DesktopNotifier {
    Q_OBJECT
public:
    static constexpr const char* service = "org.freedesktop.Notifications";
    static constexpr const char* path = "/org/freedesktop/Notifications";
    static constexpr const char* interface = "org.freedesktop.Notifications";

    explicit DBusDesktopNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);
    ~DBusDesktopNotifier() override;

    void notify(const DesktopNotification& notification) override;
    void close() override;

    // The id the server gave the last notification; 0 before its answer.
    std::uint32_t lastID() const { return lastID_; }

private:
    void send(const DesktopNotification& notification);

    QDBusConnection connection_;
    std::uint32_t lastID_ = 0;
    // One call at a time: a notification made while one waits for its id
    // goes out once the id is back, to replace it, and only the newest does.
    bool awaiting_ = false;
    std::optional<DesktopNotification> next_;
    bool closeWhenAnswered_ = false;
};

} // namespace lumaret
