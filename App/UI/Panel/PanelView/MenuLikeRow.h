#pragma once

#include "App/UI/Panel/PanelView/RowButton.h"
#include <QString>

#include <functional>
#include <optional>

namespace lumaret {

// A row that looks like a menu item: its title and, at the trailing end, an
// optional key hint (text only: the row takes no keys). 24 px tall, the hover
// highlight fills the whole row; no separator. Main thread only.
class MenuLikeRow final : public RowButton {
    Q_OBJECT
public:
    static constexpr int height = 24;
    static constexpr int sideInset = 12;
    static constexpr double highlightRadius = 8;

    MenuLikeRow(const QString& title, std::optional<QString> shortcut, std::function<void()> action,
                QWidget* parent = nullptr);

    const std::optional<QString>& shortcutHint() const { return shortcut_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, height}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> shortcut_;
};

} // namespace lumaret
