/*
 * Subscribes to logind's PrepareForSleep signal on the system bus and turns its false value, sent
 * on resume, into a wake notification for WakeEvents subscribers.
 */
#include "Kit/Log.h"
#include "Kit/Published.h"

#include "App/SleepWatcher.h"

#include "Platform/Power/WakeEvents.h"

#include <QDBusConnection>

namespace lumaret {

SleepWatcher::SleepWatcher(QObject* parent) : QObject(parent) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    // watching_ records whether the subscription succeeded; it stays false when there is no system
    // bus.
    watching_ = bus.connect(QStringLiteral("org.freedesktop.login1"),
                            QStringLiteral("/org/freedesktop/login1"),
                            QStringLiteral("org.freedesktop.login1.Manager"),
                            QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

void SleepWatcher::prepareForSleep(bool sleeping) {
    if (!sleeping)
        WakeEvents::shared().notifyWake();
}

} // namespace lumaret
