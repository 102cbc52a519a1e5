#pragma once

class QWidget;

namespace lumaret {

// Decorative widgets (chips, the mini deck, a row's glyph slot) and views
// that are present but switched off are hidden from assistive technology: the
// widget reports itself invisible and without children, so a screen reader
// skips it and everything in it. The flag is read each time it is asked, so a
// widget may hide and show itself again (the paused overlay).
struct AccessibilityHidden {
    AccessibilityHidden() = delete;

    // Installs the reporting on `widget`; call before the widget is first
    // asked for (in its constructor).
    static void install(QWidget* widget, bool hidden = true);
    static void set(QWidget* widget, bool hidden);
    static bool isHidden(const QWidget* widget);
};

} // namespace lumaret
