#pragma once

#include "App/UI/Settings/Theme/ControlSize.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <any>

class QStyleOptionComboBox;

namespace lumaret {

// A pop-up button: it shows its selected item's title and image and opens its
// menu over itself with that item under the pointer. Picking an item selects
// it (its check mark moves there). The button owns its menu; a replaced menu
// is freed with deleteLater, since a menu is often replaced from inside its
// own item's signal. It also carries the state of whoever keeps its menu up
// to date (an ActionPopUp's coordinator). Accessibility reads it as a button
// with a menu, named by its accessible name. Main thread only.
class PopUpButton final : public QWidget {
    Q_OBJECT
public:
    explicit PopUpButton(QWidget* parent = nullptr);
    ~PopUpButton() override;

    QMenu* menu() const { return menu_; }
    // Takes `menu` (and frees the previous one later). A previous menu that
    // is open is closed and the new one opened in its place.
    void setMenu(QMenu* menu);
    // The number of items in the menu (separators included).
    int itemCount() const;

    QAction* selectedItem() const { return selected_; }
    // Selects an item of the menu, or none (nullptr).
    void selectItem(QAction* item);
    // What the button shows while no item is selected.
    void setPlaceholder(const QString& title);
    // The title the button shows.
    QString title() const;

    ControlSize controlSize() const { return controlSize_; }
    void setControlSize(ControlSize size);

    // Opens the menu over the button.
    void showPopup();

    // The state of the menu's keeper, made on its first use.
    std::any& coordinator() { return coordinator_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // What the style draws the button from.
    void initStyleOption(QStyleOptionComboBox* option) const;

signals:
    // An item of the button's own menu (not of a submenu) was picked.
    void itemPicked(QAction* item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void picked(QMenu* menu, QAction* item);
    void menuClosed();

    QPointer<QMenu> menu_;
    QPointer<QAction> selected_;
    QString placeholder_;
    ControlSize controlSize_ = ControlSize::regular;
    std::any coordinator_;
};

} // namespace lumaret
