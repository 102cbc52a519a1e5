/*
 * Builds one QPalette for the application's widgets from an appearance and keeps it installed.
 * build resolves the theme's dynamic colours and derives bevels, text greys and disabled colours
 * from them with opaque blends. apply installs the result for every QWidget and for tool tips, and
 * skips installation when nothing differs. An ApplicationPalette object reapplies the palette when
 * its appearance source reports a change. It also reapplies after the desktop's own palette
 * change, using a queued call so the reinstall lands after the desktop's palette is in place.
 */
#include "App/UI/Settings/Theme/ApplicationPalette.h"

#include "App/UI/Settings/Theme/Palette.h"
#include "Platform/Appearance/AppearanceSource.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>

namespace lumaret {

namespace {

// Resolves a theme colour for the given appearance and converts it for Qt.
QColor solid(const DynamicColor& color, const Appearance& appearance) {
    return color.resolve(appearance).toQColor();
}

// `front` over `back` by `amount`, opaque: disabled text must stay readable
// on every background, which a translucent colour over a gradient is not.
QColor blend(const QColor& front, const QColor& back, double amount) {
    // Each channel is mixed linearly and the alpha is left at fromRgbF's default of 1. For
    // example, white text over a black window at 0.6 gives a grey of 0.6 in every channel.
    return QColor::fromRgbF(
        static_cast<float>(front.redF() * amount + back.redF() * (1 - amount)),
        static_cast<float>(front.greenF() * amount + back.greenF() * (1 - amount)),
        static_cast<float>(front.blueF() * amount + back.blueF() * (1 - amount)));
}

} // namespace

QPalette ApplicationPalette::build(const Appearance& appearance) {
    const QColor window = solid(Palette::windowBackground, appearance);
    const QColor button = solid(Palette::controlFace, appearance);
    const QColor text = solid(Palette::labelPrimary, appearance);
    const QColor base = solid(Palette::fieldBackground, appearance);
    const QColor accent = solid(Palette::accent, appearance);
    const QColor link = solid(Palette::link, appearance);
    const bool dark = appearance.dark;
    const bool strong = appearance.increasedContrast;

    // Bevels and outlines from the button's face, as Qt derives them, with
    // more distance from the face under increased contrast.
    QPalette palette(button, window);
    // Qt's lighter and darker take percentages: 140 means 40% lighter or darker, and 190 means 90%
    // under increased contrast.
    const int spread = strong ? 190 : 140;
    // In light mode the highlight bevel is pure white. In dark mode every bevel comes from the
    // button face or the window, lightened or darkened.
    palette.setColor(QPalette::Light, dark ? button.lighter(spread) : QColor(Qt::white));
    palette.setColor(QPalette::Midlight, dark ? button.lighter(120) : button.darker(105));
    // The offsets keep the ramp ordered. In light mode, Mid darkens by spread (140), Dark by
    // spread+40 (180) and Shadow by spread+100 (240).
    palette.setColor(QPalette::Mid, dark ? button.lighter(spread - 20) : button.darker(spread));
    palette.setColor(QPalette::Dark, dark ? window.darker(spread) : button.darker(spread + 40));
    palette.setColor(QPalette::Shadow, dark ? QColor(Qt::black) : button.darker(spread + 100));

    // Placeholder text is text blended toward the window: 60% text normally, 80% under increased
    // contrast.
    const QColor secondary = blend(text, window, strong ? 0.8 : 0.6);
    // Active and Inactive get identical colours, so a window losing focus does not change its
    // colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::AlternateBase, blend(text, base, 0.04));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, button);
        palette.setColor(group, QPalette::ButtonText, text);
        // BrightText contrasts with the scheme: white in dark mode, black in light mode.
        palette.setColor(group, QPalette::BrightText, dark ? QColor(Qt::white) : QColor(Qt::black));
        palette.setColor(group, QPalette::Highlight, accent);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, link);
        palette.setColor(group, QPalette::LinkVisited, link);
        palette.setColor(group, QPalette::ToolTipBase, solid(Palette::overlayOpaque, appearance));
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::PlaceholderText, secondary);
    }
    // Disabled text keeps 40% of the text colour, or 55% under increased contrast.
    const QColor disabledText = blend(text, window, strong ? 0.55 : 0.4);
    palette.setColor(QPalette::Disabled, QPalette::Window, window);
    // A disabled field takes the window colour, so it no longer stands out as an input.
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    // Disabled controls, highlights and links are their normal colours pulled toward the window,
    // always opaque.
    palette.setColor(QPalette::Disabled, QPalette::Button, blend(button, window, 0.6));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, blend(accent, window, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Link, blend(link, window, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::LinkVisited, blend(link, window, 0.5));
    palette.setColor(QPalette::Disabled, QPalette::ToolTipBase,
                     solid(Palette::overlayOpaque, appearance));
    palette.setColor(QPalette::Disabled, QPalette::ToolTipText, disabledText);
    return palette;
}

QPalette ApplicationPalette::installed() {
    // Reads the palette installed for the QWidget class, not the application's own palette, which
    // this class leaves to the desktop.
    return QApplication::palette(widgetClass);
}

void ApplicationPalette::apply(const Appearance& appearance) {
    // A plain QCoreApplication or no application at all fails the cast, and no palette is set.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    const QPalette palette = build(appearance);
    // Compares with what is installed before setting, so repeated applies of an unchanged
    // appearance install nothing.
    if (!(QApplication::palette(widgetClass) == palette))
        QApplication::setPalette(palette, widgetClass);
    if (!(QToolTip::palette() == palette))
        QToolTip::setPalette(palette);
}

ApplicationPalette::ApplicationPalette(std::shared_ptr<AppearanceSource> source, QObject* parent)
    : QObject(parent), source_(std::move(source)) {
    // The callback captures this. The connection lives in subscription_, which is held as a
    // member.
    subscription_ = source_->onChange([this] { refresh(); });
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
    // Runs after the subscription and filter are in place, so the current appearance is applied at
    // construction.
    refresh();
}

ApplicationPalette::~ApplicationPalette() = default;

void ApplicationPalette::refresh() {
    // Always reads the source's current appearance rather than a stored one.
    apply(source_->current());
}

bool ApplicationPalette::eventFilter(QObject* watched, QEvent* event) {
    // A new palette of the desktop replaces every widget class's palette:
    // ours goes back once the desktop's is in.
    if (watched == QCoreApplication::instance() &&
        event->type() == QEvent::ApplicationPaletteChange)
        QMetaObject::invokeMethod(this, &ApplicationPalette::refresh, Qt::QueuedConnection);
    // Handing on to QObject::eventFilter, which returns false, lets the palette change event
    // continue to its normal receivers.
    return QObject::eventFilter(watched, event);
}

} // namespace lumaret
