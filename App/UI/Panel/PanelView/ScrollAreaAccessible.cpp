/*
 * Replaces Qt's accessible view of each QScrollArea with one that rebuilds its child list on every
 * query. The list holds the viewport, the container of each visible scroll bar, and a visible
 * corner widget. Lookups by index are checked against that current list. install registers the
 * factory only once. The factory answers only for a widget whose class name is exactly QScrollArea
 * and returns null for anything else, leaving that to other factories or Qt's own.
 */
#include "App/UI/Panel/PanelView/ScrollAreaAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollArea>
#include <QScrollBar>

namespace lumaret {

namespace {

class BoundedScrollArea final : public QAccessibleWidget {
public:
    explicit BoundedScrollArea(QAbstractScrollArea* area)
        : QAccessibleWidget(area, QAccessible::Client) {}

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QWidgetList list = children();
        // An index counted before a scroll bar hid, such as 1 when only the viewport is left, gets
        // null here.
        if (index < 0 || index >= list.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(list.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(children().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    // Asked afresh at every call: the scroll bars come and go.
    QWidgetList children() const {
        QWidgetList list;
        const auto* area = static_cast<const QAbstractScrollArea*>(widget());
        if (area == nullptr)
            return list;
        if (QWidget* viewport = area->viewport())
            list.append(viewport);
        // Each bar's parent widget is listed, not the bar itself.
        for (const QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (bar != nullptr && bar->isVisible() && bar->parentWidget() != nullptr)
                list.append(bar->parentWidget());
        }
        if (QWidget* corner = area->cornerWidget(); corner != nullptr && corner->isVisible())
            list.append(corner);
        return list;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    // The class name must match exactly, so a subclass of QScrollArea, which reports its own name,
    // is not served.
    if (className != QLatin1String(QScrollArea::staticMetaObject.className()) ||
        object == nullptr || !object->isWidgetType())
        return nullptr;
    return new BoundedScrollArea(static_cast<QScrollArea*>(object));
}

} // namespace

void ScrollAreaAccessible::install() {
    // The static's initializer runs only once, so repeated calls never install the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
}

} // namespace lumaret
