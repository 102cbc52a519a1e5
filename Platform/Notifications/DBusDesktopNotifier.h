#pragma once

#include "Platform/Notifications/DesktopNotifier.h"

#include <QDBusConnection>
#include <QObject>

#include <cstdint>

namespace lumaret {

// The notifications over Qt D-Bus: Notify with the last notification's id as
// the one to replace, transient and of low urgency so that none piles up in
// the desktop's history. Calls never block: an answer arrives on the event loop.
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
    QDBusConnection connection_;
    std::uint32_t lastID_ = 0;
    // Answers to older calls are dropped: only the newest id counts.
    std::uint64_t generation_ = 0;
};

} // namespace lumaret
