#pragma once

#include "App/UI/Settings/AppsPage/AppsPageModel.h"
#include "App/UI/Settings/Menus/MenuTarget.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace lumaret {

class PopUpButton;

// The pop-up of the App edges page that lists every per-application rule
// (with its icon and whether it is on) and offers two ways to add one: "Add
// App…" opens the chooser of installed applications beside the panel, and
// "Add a Running App" lists the running applications that have no rule yet. It writes
// nothing itself: a chosen rule goes to `pick`, a new one to `add`. The menu
// is rebuilt only when its token changes. Main thread only.
class AppPicker final : public QWidget {
    Q_OBJECT
public:
    using Pick = std::function<void(const std::string&)>;
    using Add = std::function<void(const AppRule&)>;

    static constexpr int width = 168;
    // The widest a running application's name is shown in its menu, in px:
    // one very long name must not widen the menu across the screen.
    static constexpr int widestRunningName = 320;

    explicit AppPicker(QWidget* parent = nullptr);
    ~AppPicker() override;

    // Brings the pop-up up to date with the rules, the shown application and
    // the two hooks; returns true when the menu was rebuilt.
    bool update(const std::vector<AppRule>& rules, const std::string& selected, Pick pick, Add add);

    PopUpButton* button() const { return button_; }
    QMenu* runningMenu() const { return running_; }
    // Refills "Add a Running App", as its opening does.
    void fillRunning();

    // The chooser of "Add App…": queued after the menu's action, run
    // through the panel controller's modal run, then hands the chosen
    // entry's rule to `add`.
    static void openPanel(Add add);

private:
    PopUpButton* button_ = nullptr;
    QPointer<QMenu> running_;
    std::string token_;
    std::vector<AppRule> rules_;
    Add add_;
    QPointer<QAction> remembered_;
    MenuTargets targets_;
    MenuTargets runningTargets_;
};

} // namespace lumaret
