#pragma once

#include "App/UI/TrayPaintWatch.h"
#include "Kit/Drawing/TrayInk.h"
#include "Kit/Published.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QSystemTrayIcon;

namespace lumaret {

class AppearanceSource;
class TrayLook;

// Keeps the tray icon's ink readable on the tray it sits on: the colour the
// tray announces, else the contrast to the tray seen behind the icon, else an
// edged glyph (TrayInk::choose). Looks again when the tray announces new
// colours, when another tray takes the icon and when the colour scheme
// changes; the tray behind the icon is read while a new tray settles, and
// whenever the icon has moved when it is drawn. The first drawing of the icon
// in a tray already has the ink of the tray behind it: that tray is read just
// before. Main thread only.
class StatusItemInk final : public QObject {
public:
    // After a tray comes, the tray behind the icon is read this often (in
    // seconds) this many times: the tray places the icon and draws its own
    // background a moment after the icon shows, and says nothing when done.
    static constexpr double placementInterval = 0.1;
    static constexpr int placementTickCount = 20;

    // `iconWindowClass`: the class of the toolkit's window that shows the
    // icon in the tray (tests pass their own).
    StatusItemInk(QSystemTrayIcon& item, std::shared_ptr<TrayLook> look,
                  std::shared_ptr<AppearanceSource> appearance,
                  const char* iconWindowClass = TrayPaintWatch::trayIconWindowClass);
    ~StatusItemInk() override;

    void setDimmed(bool dimmed);
    bool dimmed() const { return dimmed_; }
    const TrayInk& ink() const { return ink_; }

    // The icon for a tray whose colours cannot be known (a host on the
    // session bus), as dimmed and after the scheme as now.
    QIcon unknownTrayIcon() const;
    // Called when unknownTrayIcon() has changed.
    std::function<void()> onUnknownTrayIconChange;

    // Forgets the tray behind the icon and reads it again (a tray came).
    void lookAgain();

    // The bands of an icon of `icon` (screen pixels) that the glyph, edge
    // included, never covers: the tray shows there.
    static std::vector<QRect> trayBands(const QRect& icon);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchPlacement();
    void placementTick();
    // Reads the tray behind the icon where the icon is now: `always`, or
    // only if it moved since the last reading.
    void readBackground(bool always);
    // Where the icon shows in the tray now; none before a tray holds it.
    std::optional<QRect> iconArea() const;
    void refresh();

    QSystemTrayIcon& item_;
    const char* iconWindowClass_;
    // The toolkit's window of the icon, once it has had an event.
    QPointer<QWidget> iconWindow_;
    std::shared_ptr<TrayLook> look_;
    std::shared_ptr<AppearanceSource> appearance_;
    Subscription lookWatch_;
    Subscription appearanceWatch_;
    std::optional<Rgb> background_;
    bool readQueued_ = false;
    QTimer placementTimer_;
    int placementTicks_ = 0;
    // Where the tray behind the icon was last read.
    QRect readArea_;
    bool dimmed_ = false;
    TrayInk ink_;
    bool shown_ = false;
    // The last choice logged.
    std::string said_;
    // What unknownTrayIcon() depends on, as last drawn: dark scheme, dimmed.
    std::optional<std::pair<bool, bool>> unknownTrayLook_;
    // Queued reads find the object gone.
    std::shared_ptr<StatusItemInk*> self_;
};

} // namespace lumaret
