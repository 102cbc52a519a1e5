/*
 * Hides widgets from assistive technology by tagging them with a dynamic property and installing,
 * once, a Qt accessibility factory that wraps each tagged widget. The wrapper reads the property
 * on every query and reports the widget invisible and childless while it is true. install() must
 * run before Qt first builds the widget's accessible interface, because the factory only wraps
 * widgets that are already tagged; set() then flips the flag and notifies assistive clients.
 */
#include "App/UI/Settings/Components/AccessibilityHidden.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace lumaret {

namespace {

constexpr const char* hiddenProperty = "lumaretAccessibilityHidden";

// Reports the widget as it is (its own role) while shown, and as an invisible
// leaf while hidden.
class HideableAccessible final : public QAccessibleWidget {
public:
    explicit HideableAccessible(QWidget* widget) : QAccessibleWidget(widget) {}

    QAccessible::State state() const override {
        QAccessible::State result = QAccessibleWidget::state();
        if (hidden())
            result.invisible = true;
        return result;
    }
    int childCount() const override { return hidden() ? 0 : QAccessibleWidget::childCount(); }
    QAccessibleInterface* child(int index) const override {
        return hidden() ? nullptr : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return hidden() ? -1 : QAccessibleWidget::indexOfChild(child);
    }

private:
    bool hidden() const { return AccessibilityHidden::isHidden(widget()); }
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    // Any widget carrying the property, even when it is false, gets the wrapper so it can be
    // hidden later; untagged objects are left to Qt's default interfaces.
    if (object == nullptr || !object->isWidgetType() || !object->property(hiddenProperty).isValid())
        return nullptr;
    return new HideableAccessible(static_cast<QWidget*>(object));
}

} // namespace

void AccessibilityHidden::install(QWidget* widget, bool hidden) {
    static const bool installed = [] {
        QAccessible::installFactory(&factory);
        return true;
    }();
    (void)installed;
    widget->setProperty(hiddenProperty, hidden);
}

void AccessibilityHidden::set(QWidget* widget, bool hidden) {
    if (isHidden(widget) == hidden)
        return;
    widget->setProperty(hiddenProperty, hidden);
    QAccessible::State changed;
    changed.invisible = true;
    QAccessibleStateChangeEvent event(widget, changed);
    QAccessible::updateAccessibility(&event);
}

bool AccessibilityHidden::isHidden(const QWidget* widget) {
    return widget != nullptr && widget->property(hiddenProperty).toBool();
}

} // namespace lumaret
