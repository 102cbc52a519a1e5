#pragma once

#include "Platform/Desktop/DesktopEntries.h"

#include <QDialog>
#include <QRect>

#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace lumaret {

// The small window of "Add App…": the installed applications as the menus
// show them, by name and icon, with a field that filters them by name. It
// opens beside the panel, never over it. exec() returns Accepted with a
// chosen application (Add, or Return), Rejected on Cancel or Esc. Main
// thread only.
class AppChooser final : public QDialog {
    Q_OBJECT
public:
    static constexpr int width = 300;
    static constexpr int height = 380;
    // Between the panel and the chooser.
    static constexpr int gap = 8;

    explicit AppChooser(std::vector<DesktopEntries::Installed> applications,
                        QWidget* parent = nullptr);

    // Those whose name holds `filter` (ignoring case): the name that is the
    // text itself first, then names that start with it, then names with a
    // word that starts with it, then the rest; by name within each. The first
    // row is selected, so Return adds what was typed.
    static std::vector<DesktopEntries::Installed>
    shown(std::vector<DesktopEntries::Installed> applications, const QString& filter);
    // Where `name` ranks for `wanted` (0 best), or none when it does not hold
    // it; every name ranks 0 for an empty filter.
    static std::optional<int> matchRank(const QString& name, const QString& wanted);
    // Where the chooser goes: left of the panel where the screen has room,
    // else right of it, top-aligned with it, inside the screen.
    static QRect beside(const QRect& panel, const QRect& screen, const QSize& size);

    // The desktop file of the application chosen.
    std::optional<std::string> chosen() const;

    QLineEdit* filterField() const { return filter_; }
    QListWidget* list() const { return list_; }
    QPushButton* addButton() const { return add_; }

private:
    void refill();

    std::vector<DesktopEntries::Installed> applications_;
    std::vector<DesktopEntries::Installed> shown_;
    QLineEdit* filter_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
};

} // namespace lumaret
