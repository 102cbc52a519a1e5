#pragma once

#include "Platform/Tray/StatusNotifierHost.h"
#include "Platform/Tray/StatusNotifierTypes.h"

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

namespace lumaret {

// The tray item as the bus sees it (org.kde.StatusNotifierItem): its
// properties, read-only, read from the content it holds, its clicks handed to
// the content's callbacks, and its change signals. Exported by
// DBusStatusNotifierHost with `exported`. Main thread only.
class StatusNotifierItemObject final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ emptyText)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(lumaret::StatusNotifierPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(lumaret::StatusNotifierPixmaps OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    Q_PROPERTY(lumaret::StatusNotifierPixmaps AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ emptyText)
    Q_PROPERTY(lumaret::StatusNotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    // QObject's own name is no property of the interface, yet the bus would
    // let a peer read and set it: shadowed, read-only and not exported.
    Q_PROPERTY(QString objectName READ objectName SCRIPTABLE false)
    // No Menu: a host without the item's menu asks for it with ContextMenu,
    // and the application shows its own.
public:
    static constexpr const char* path = "/StatusNotifierItem";
    // What the bus sees of it: the interface's properties (the scriptable
    // ones), methods and signals, and nothing of QObject's.
    static constexpr QDBusConnection::RegisterOptions exported =
        QDBusConnection::ExportScriptableProperties | QDBusConnection::ExportAllSlots |
        QDBusConnection::ExportAllSignals;

    explicit StatusNotifierItemObject(QObject* parent = nullptr);

    // Takes new content and announces what changed.
    void setContent(const StatusNotifierContent& content);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return content_.id; }
    QString title() const { return content_.title; }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString emptyText() const { return {}; }
    QString iconName() const { return content_.iconName; }
    StatusNotifierPixmaps iconPixmap() const;
    StatusNotifierPixmaps noPixmaps() const { return {}; }
    StatusNotifierToolTip toolTip() const;
    bool itemIsMenu() const { return false; }

public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private:
    StatusNotifierContent content_;
    StatusNotifierPixmaps pixmaps_;
    // Runs once reads of the pictures have stopped for a moment.
    mutable QTimer readsOver_;
};

} // namespace lumaret
