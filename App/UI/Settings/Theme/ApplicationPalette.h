#pragma once

#include "Kit/Published.h"
#include "Platform/Appearance/Appearance.h"

#include <QObject>
#include <QPalette>

#include <memory>

namespace lumaret {

class AppearanceSource;

// The one palette of the application's widgets, built from the appearance
// (dark or light, standard or increased contrast), so that everything Qt
// draws for us (pop-up buttons, menus, push buttons, alerts, dialogs, tool
// tips, the welcome window) matches the panel that we draw ourselves.
//
// It is installed for every widget class rather than as the application's
// own palette, which stays the desktop's: that one is where the appearance
// source reads the desktop's lightness when no portal states a preference,
// and our own palette must not answer that question for it. Main thread only.
class ApplicationPalette final : public QObject {
    Q_OBJECT
public:
    // The class name the palette is installed for: every widget inherits it.
    static constexpr const char* widgetClass = "QWidget";

    // The palette of an appearance.
    static QPalette build(const Appearance& appearance);
    // Installs the palette of `appearance` for every widget, open windows
    // included, and for tool tips; nothing happens when it is installed already.
    static void apply(const Appearance& appearance);
    // The palette widgets get now.
    static QPalette installed();

    // Applies the source's appearance now and again after every change of
    // it, and puts the palette back should a change of the desktop's palette
    // have cleared it.
    explicit ApplicationPalette(std::shared_ptr<AppearanceSource> source,
                                QObject* parent = nullptr);
    ~ApplicationPalette() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    std::shared_ptr<AppearanceSource> source_;
    Subscription subscription_;
};

} // namespace lumaret
