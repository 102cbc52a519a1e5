/*
 * Keeps the panel's glass flag and fade as dynamic widget properties. A reader walks from a widget
 * up its parents to the first one that holds the property. A writer sets the property on a root,
 * then asks the root and every descendant to lay out and paint again.
 */
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include "Platform/Appearance/AppearanceSource.h"

#include <QVariant>
#include <QWidget>

namespace lumaret {

namespace {

// The nearest value wins, so a widget's own setting overrides its root's. An invalid QVariant
// means no widget up the chain has the property.
QVariant findUp(const QWidget* widget, const char* name) {
    for (const QWidget* at = widget; at != nullptr; at = at->parentWidget()) {
        const QVariant value = at->property(name);
        if (value.isValid())
            return value;
    }
    return {};
}

void refresh(QWidget* root) {
    root->updateGeometry();
    root->update();
    for (QWidget* child : root->findChildren<QWidget*>()) {
        child->updateGeometry();
        child->update();
    }
}

} // namespace

bool PanelEnvironment::glass(const QWidget* widget) {
    const QVariant value = findUp(widget, glassProperty);
    return value.isValid() && value.toBool();
}

double PanelEnvironment::fade(const QWidget* widget) {
    const QVariant value = findUp(widget, fadeProperty);
    bool ok = false;
    // A value that is absent or does not convert to a double gives 1.
    const double fade = value.toDouble(&ok);
    return ok ? fade : 1.0;
}

Appearance PanelEnvironment::appearance() {
    return AppearanceSource::now();
}

void PanelEnvironment::setGlass(QWidget* root, bool glass) {
    root->setProperty(glassProperty, glass);
    refresh(root);
}

void PanelEnvironment::setFade(QWidget* root, double fade) {
    root->setProperty(fadeProperty, fade);
    refresh(root);
}

} // namespace lumaret
