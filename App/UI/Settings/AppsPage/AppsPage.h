#pragma once

#include "App/UI/Settings/AppsPage/AppsPageModel.h"
#include "Kit/Published.h"

#include <QWidget>

#include <map>

class QPushButton;

namespace lumaret {

class AppPicker;
class EdgeChip;
class ElidedLabel;
class PanelHint;
class PanelNav;
class PanelRow;
class PanelSwitch;
class PopUpButton;
class Preferences;
class WrappedText;

// The App edges page: one per-application rule at a time, chosen with the
// app picker. It shows whether the rule is on and what every edge does while
// the application is in front, and restores a preset or removes a rule the
// user added. Every edit goes through setRule or removeRule on a copy of the
// settings, assigned back once. Main thread only.
class AppsPage final : public QWidget {
    Q_OBJECT
public:
    AppsPage(Preferences& prefs, PanelNav& nav, QWidget* parent = nullptr);
    ~AppsPage() override;

    // The rule on show, and whether its application is installed.
    AppRule rule() const;
    bool installed() const;
    // Stores a new rule (unless its application has one) and shows it.
    void add(const AppRule& rule);
    // One tick of the Accessibility poll.
    void pollTrust();

    AppPicker* picker() const { return picker_; }
    PanelSwitch* useSwitch() const { return useSwitch_; }
    PopUpButton* popUp(Edge edge) const { return popUps_.at(edge); }
    EdgeChip* chip(Edge edge) const { return chips_.at(edge); }
    WrappedText* usually(Edge edge) const { return usually_.at(edge); }
    QWidget* edgeBlock() const { return edgeBlock_; }
    QPushButton* lastButton() const { return lastButton_; }
    PanelHint* hint() const { return hint_; }

private:
    void sync();
    void rebuildLastRow(const AppRule& rule);
    void rebuildHint();

    Preferences& prefs_;
    PanelNav& nav_;
    bool accessibilityAllowed_;
    AppPicker* picker_ = nullptr;
    PanelRow* appRow_ = nullptr;
    PanelSwitch* useSwitch_ = nullptr;
    PanelRow* useRow_ = nullptr;
    QWidget* edgeBlock_ = nullptr;
    std::map<Edge, PopUpButton*> popUps_;
    std::map<Edge, EdgeChip*> chips_;
    std::map<Edge, WrappedText*> usually_;
    QWidget* hintSlot_ = nullptr;
    PanelHint* hint_ = nullptr;
    std::optional<bool> hintAllowed_;
    QWidget* lastSlot_ = nullptr;
    QPushButton* lastButton_ = nullptr;
    std::string lastFor_;
    std::optional<bool> lastPreset_;
    std::string shownDetailsFor_;
    Subscription settingsSubscription_;
    // The application the first visit shows, once looked up.
    mutable std::optional<std::string> firstShown_;
};

} // namespace lumaret
