#pragma once

#include "Kit/Drawing/PadRegion.h"
#include "Kit/Published.h"
#include "Platform/Input/UinputAccess.h"

#include <QPointer>
#include <QWidget>

#include <map>

class QLabel;
class QPushButton;

namespace lumaret {

class CornerChip;
class EdgeChip;
class ElidedLabel;
class PadPicture;
class PanelNav;
class PanelSwitch;
class PopUpButton;
class Preferences;
class SettingRow;
class WrappedText;

// The panel's first page: the header with the master switch (its subtitle
// says why no touchpad is read, when none is), the strip that asks for input
// access while it is missing, the picture of the pad, a row
// with an action pop-up for every edge and corner, the rows that open the
// sub-pages and the footer. The edge and corner rows report the pointer to
// the navigation model, which lights the region in the picture. Every change
// is written back through the preferences holder. Main thread only.
class MainPage final : public QWidget {
    Q_OBJECT
public:
    MainPage(Preferences& prefs, PanelNav& nav, QWidget* parent = nullptr);
    ~MainPage() override;

    // The hover hook of every edge and corner row.
    void hoverRow(PadRegion region, bool entering);

    bool accessibilityAllowed() const { return keyboard_ == UinputAccess::writable; }
    // Reads the trust again, as every tick of the page's poll does.
    void pollTrust();

    PanelSwitch* masterSwitch() const { return switch_; }
    ElidedLabel* subtitle() const { return subtitle_; }
    QWidget* accessibilityStrip() const { return strip_; }
    WrappedText* accessibilityStripText() const { return stripText_; }
    PadPicture* picture() const { return picture_; }
    SettingRow* row(Edge edge) const { return edgeRows_.at(edge); }
    SettingRow* row(Corner corner) const { return cornerRows_.at(corner); }
    PopUpButton* popUp(Edge edge) const { return edgePopUps_.at(edge); }
    PopUpButton* popUp(Corner corner) const { return cornerPopUps_.at(corner); }
    EdgeChip* chip(Edge edge) const { return edgeChips_.at(edge); }
    CornerChip* chip(Corner corner) const { return cornerChips_.at(corner); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeStrip();
    QWidget* makeEdges();
    QWidget* makeCorners();
    QWidget* makeDrillDown();
    void sync();

    Preferences& prefs_;
    PanelNav& nav_;
    UinputAccess keyboard_;
    bool appeared_ = false;
    PanelSwitch* switch_ = nullptr;
    ElidedLabel* subtitle_ = nullptr;
    QWidget* strip_ = nullptr;
    WrappedText* stripText_ = nullptr;
    PadPicture* picture_ = nullptr;
    std::map<Edge, SettingRow*> edgeRows_;
    std::map<Corner, SettingRow*> cornerRows_;
    std::map<Edge, PopUpButton*> edgePopUps_;
    std::map<Corner, PopUpButton*> cornerPopUps_;
    std::map<Edge, EdgeChip*> edgeChips_;
    std::map<Corner, CornerChip*> cornerChips_;
    Subscription settingsSubscription_;
    Subscription shortcutsSubscription_;
    Subscription shortcutsLoadedSubscription_;
    Subscription accessSubscription_;
};

} // namespace lumaret
