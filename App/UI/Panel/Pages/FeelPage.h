#pragma once

#include "Kit/Published.h"
#include "Platform/Session/DisplaySession.h"

#include <QWidget>

#include <functional>
#include <map>

class QAbstractButton;
class QSlider;

namespace lumaret {

class MiniDeck;
class PanelRow;
class PanelSwitch;
class Preferences;
enum class EdgeWidth;

// How a slide feels: the slide speed, the width of the edge bands with a
// preview of the pad, the haptic tick and its strength (a new strength plays
// one tick at once), and whether the pointer is held still (not under
// Wayland, which gives no program the pointer: the row is off and says so).
// Every control writes its field into a copy of the settings and assigns it
// back. Main thread only.
class FeelPage final : public QWidget {
    Q_OBJECT
public:
    explicit FeelPage(Preferences& prefs, DisplaySession session = currentDisplaySession(),
                      QWidget* parent = nullptr);

    // Why the pointer cannot be held in this session, shown under the row.
    static constexpr const char* waylandHoldReason = "Wayland lets no app hold the pointer.";
    // The opacity of a row whose ability is absent, and of the strength
    // control while haptics are off.
    static constexpr double absentOpacity = 0.45;
    ~FeelPage() override;

    QSlider* speedSlider() const { return speed_; }
    QAbstractButton* widthSegment(EdgeWidth width) const { return segments_.at(width); }
    MiniDeck* preview() const { return deck_; }
    PanelSwitch* hapticsSwitch() const { return haptics_; }
    QSlider* strengthSlider() const { return strength_; }
    QWidget* strengthControl() const { return strengthControl_; }
    PanelSwitch* holdSwitch() const { return hold_; }
    PanelRow* holdRow() const { return holdRow_; }
    QWidget* hapticsRow() const { return hapticsRow_; }
    // The line that says no open pad can tap back; hidden when one can.
    QWidget* hapticsHint() const { return hapticsHint_; }
    // Whether an open pad can tap back, asked when the page is made (tests replace it).
    static std::function<bool()>& hapticsAvailable();

private:
    void sync();

    Preferences& prefs_;
    QSlider* speed_ = nullptr;
    std::map<EdgeWidth, QAbstractButton*> segments_;
    MiniDeck* deck_ = nullptr;
    PanelSwitch* haptics_ = nullptr;
    QSlider* strength_ = nullptr;
    QWidget* strengthControl_ = nullptr;
    PanelSwitch* hold_ = nullptr;
    PanelRow* holdRow_ = nullptr;
    const bool holdAvailable_;
    Subscription settingsSubscription_;
    QWidget* hapticsHint_ = nullptr;
    QWidget* hapticsRow_ = nullptr;
    QWidget* strengthRow_ = nullptr;
    bool canTap_ = true;
};

} // namespace lumaret
