/*
 * Chooses the tray icon's ink and sets it. refresh() passes the colour the tray announces, the
 * background last read behind the icon and the colour scheme to TrayInk::choose, and sets a new
 * icon only when the ink or the dimmed state changes. The background is read by readBackground
 * from two bands above and below the glyph. Three paths start these reads: a timer that reads
 * twenty times after construction or lookAgain, a paint of the icon's window before any reading,
 * and a read queued after each paint or move of that window. Callbacks and queued reads hold
 * self_, which the destructor clears so that they return without touching the object.
 */
#include "App/UI/StatusItemInk.h"

#include "App/UI/MenuBarIcon.h"
#include "Kit/Log.h"
#include "Platform/Appearance/AppearanceSource.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Tray/TrayLook.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lumaret {

namespace {

// Formats the colour as "#rrggbb" for the log: seven characters plus the terminating null fill the
// eight-byte buffer exactly.
std::string hex(Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

} // namespace

// The filter goes on the whole application because the icon's window belongs to the toolkit; that
// window is picked out later by its class name. The first refresh chooses an ink from the scheme
// alone, then watchPlacement starts reading the tray behind.
StatusItemInk::StatusItemInk(QSystemTrayIcon& item, std::shared_ptr<TrayLook> look,
                             std::shared_ptr<AppearanceSource> appearance,
                             const char* iconWindowClass)
    : item_(item), iconWindowClass_(iconWindowClass), look_(std::move(look)),
      appearance_(std::move(appearance)), self_(std::make_shared<StatusItemInk*>(this)) {
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
    connect(&placementTimer_, &QTimer::timeout, this, [this] { placementTick(); });
    // New announced colours may mean another tray, so the old background is dropped and read again
    // before the icon is redrawn.
    lookWatch_ = look_->onChange([self = self_] {
        if (*self == nullptr)
            return;
        (*self)->lookAgain();
        (*self)->refresh();
    });
    appearanceWatch_ = appearance_->onChange([self = self_] {
        if (*self)
            (*self)->refresh();
    });
    refresh();
    watchPlacement();
}

// Any callback or queued read still holding self_ now finds null and returns.
StatusItemInk::~StatusItemInk() {
    *self_ = nullptr;
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

// Returns early only when the value is unchanged and an icon has already been set. Otherwise
// shown_ is cleared so that refresh sets the icon even with an unchanged ink, because the dimmed
// look is part of the image.
void StatusItemInk::setDimmed(bool dimmed) {
    if (std::exchange(dimmed_, dimmed) == dimmed && shown_)
        return;
    shown_ = false;
    refresh();
}

void StatusItemInk::lookAgain() {
    background_.reset();
    readArea_ = QRect();
    watchPlacement();
}

// Worked example: an icon 22 pixels high, with a glyph fitted 14 high and an edge of 1 pixel after
// scaling, gives band = floor((22 − 14) / 2 − 1) = 3. For an icon at y 0 that is rows 0–2 and rows
// 19–21, since bottom() is y + height − 1.
std::vector<QRect> StatusItemInk::trayBands(const QRect& icon) {
    if (icon.isEmpty())
        return {};
    // The glyph as the icon engine fits it: as large as fits, centred.
    const double scale =
        std::min(icon.width() / MenuBarIcon::width, icon.height() / MenuBarIcon::height);
    const double glyphHeight = MenuBarIcon::height * scale;
    const int band = static_cast<int>(
        std::floor((icon.height() - glyphHeight) / 2 - MenuBarIcon::edgeWidth * scale));
    // A band under one pixel means the glyph fills the height, leaving no tray to sample.
    if (band < 1)
        return {};
    return {QRect(icon.x(), icon.y(), icon.width(), band),
            QRect(icon.x(), icon.bottom() + 1 - band, icon.width(), band)};
}

bool StatusItemInk::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Every other event passes through untouched: the filter never consumes one.
    if ((type != QEvent::Paint && type != QEvent::Move) || !watched->inherits(iconWindowClass_))
        return false;
    // Kept so that iconArea can ask the tray look about this window's native id.
    iconWindow_ = qobject_cast<QWidget*>(watched);
    // Before the first drawing in this tray: drawn in a guessed ink, the icon
    // would flash from one to the other.
    if (type == QEvent::Paint && !background_ && !look_->announcedForeground())
        readBackground(true);
    // readQueued_ folds a burst of paints and moves into one queued read. That read is not forced,
    // so it does nothing if the icon has not moved since readArea_.
    if (!readQueued_) {
        readQueued_ = true;
        // After the drawing under way has reached the screen.
        DispatchQueue::main().async([self = self_] {
            if (*self == nullptr)
                return;
            (*self)->readQueued_ = false;
            (*self)->readBackground(false);
        });
    }
    return false;
}

// Restarting resets the count, so a new tray gets the full twenty reads at 100 ms apart
// (placementInterval 0.1 s × 1000).
void StatusItemInk::watchPlacement() {
    placementTicks_ = 0;
    placementTimer_.start(static_cast<int>(placementInterval * 1000));
}

void StatusItemInk::placementTick() {
    if (++placementTicks_ >= placementTickCount)
        placementTimer_.stop();
    readBackground(true);
}

// Before the window has a native id, Qt's own geometry of the tray icon stands in. After that, the
// tray look's answer is used, and it may be none.
std::optional<QRect> StatusItemInk::iconArea() const {
    if (iconWindow_ && iconWindow_->internalWinId() != 0)
        return look_->iconArea(iconWindow_->internalWinId());
    return item_.geometry();
}

void StatusItemInk::readBackground(bool always) {
    // Until a tray holds the icon, its place is the toolkit's guess (the
    // screen's corner, say) and what shows there is not the tray.
    const std::optional<QRect> placed = iconArea();
    if (!placed)
        return;
    const QRect area = *placed;
    if (!always && area == readArea_)
        return;
    // Not placed yet, or partly off the screen: nothing of the tray to read.
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    // The whole area must lie on the single screen under its centre.
    if (area.isEmpty() || screen == nullptr || !screen->geometry().contains(area))
        return;
    // readArea_ changes only when a reading is taken, so an attempt that was turned away is tried
    // again at the next paint, move or tick.
    readArea_ = area;
    background_ = look_->colourAt(trayBands(area));
    refresh();
}

// There is neither an announced colour nor a background here, so the result depends only on the
// scheme and dimmed_: exactly the pair that unknownTrayLook_ tracks.
QIcon StatusItemInk::unknownTrayIcon() const {
    return MenuBarIcon::image(
        dimmed_, TrayInk::choose(std::nullopt, std::nullopt, appearance_->current().dark));
}

void StatusItemInk::refresh() {
    const std::optional<Rgb> announced = look_->announcedForeground();
    const bool darkScheme = appearance_->current().dark;
    const std::pair<bool, bool> unknownTrayLook{darkScheme, dimmed_};
    // This also fires on the first refresh, while the optional is still empty. In the constructor
    // the callback is not yet set, so that first state is only recorded.
    if (std::exchange(unknownTrayLook_, unknownTrayLook) != unknownTrayLook &&
        onUnknownTrayIconChange)
        onUnknownTrayIconChange();
    const TrayInk ink = TrayInk::choose(announced, background_, darkScheme);
    const char* reason = announced     ? "the colour the tray announces"
                         : background_ ? "for the tray behind it"
                                       : "edged, the tray's colours being unknown";
    std::string said = "tray icon ink " + hex(ink.ink) + ", " + reason + " (colour scheme " +
                       (darkScheme ? "dark" : "light") + ")";
    // The choice is logged only when its wording changes, so repeated reads of the same tray write
    // nothing.
    if (said != said_)
        Log::app().info("%{public}s", said);
    said_ = std::move(said);
    // setIcon is skipped when the same ink is already shown.
    if (shown_ && ink == ink_)
        return;
    ink_ = ink;
    shown_ = true;
    item_.setIcon(MenuBarIcon::image(dimmed_, ink_));
}

} // namespace lumaret
