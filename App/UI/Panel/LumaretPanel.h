#pragma once

#include "Kit/Published.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace lumaret {

class AppearanceSource;

// The settings panel's window: frameless, a tool window that stays on top and
// never shows in the task bar, holding the page stack. Where no tray holds
// the icon it is a normal window instead, with the window manager's frame and
// close button, since nothing else would bring it back. Its content (the panel
// root) may be taller than the window, which clips it: the window follows
// the page's height, the content the room on the screen. Main thread only.
class LumaretPanel final : public QWidget {
    Q_OBJECT
public:
    static constexpr double rimWidth = 1;

    LumaretPanel();

    // Run by Esc (the controller's key monitor decides when).
    std::function<void()> onCancel;
    // Run when the window is asked to close (the window manager's close, or
    // the application quitting).
    std::function<void()> onCloseRequest;
    // Run once by the next paint after expectPaint().
    std::function<void()> onPaint;
    void expectPaint() { paintPending_ = true; }
    bool paintPending() const { return paintPending_; }

    // A normal window (true) or the tray's panel (false). Changes the native
    // window: only while the window is hidden.
    void setStandalone(bool standalone);
    bool isStandalone() const { return standalone_; }

    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // The content's height; at least the window's.
    void setContentHeight(int height);
    int contentHeight() const { return contentHeight_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void placeContent();

    // The source there was at the last showing, told of changes while it lasts.
    std::shared_ptr<AppearanceSource> appearance_;
    Subscription appearanceChanged_;

    QWidget* content_ = nullptr;
    int contentHeight_ = 600;
    bool paintPending_ = false;
    bool standalone_ = false;
};

} // namespace lumaret
