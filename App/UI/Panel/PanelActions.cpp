#include "App/UI/Panel/PanelActions.h"

#include "App/UI/Panel/LumaretPanel.h"
#include "App/UI/Panel/PanelController.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace lumaret {

void PanelActions::makeWayForUpdateMessage(PanelController& controller) {
    if (!controller.hasTray || controller.hasTray())
        controller.close(false);
}

bool PanelActions::confirm(const QString& title, const QString& message, const QString& button) {
    PanelController& controller = PanelController::shared();
    // The question is the alert's text; its window takes the application's
    // name, which the window manager's title bar holds whole on so small a window.
    QMessageBox alert(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), title,
                      QMessageBox::NoButton, controller.panel());
    alert.setInformativeText(message);
    QPushButton* confirm = alert.addButton(button, QMessageBox::DestructiveRole);
    QPushButton* cancel = alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(confirm);
    alert.setEscapeButton(cancel);
    controller.runModal([&alert] { return alert.exec(); });
    return alert.clickedButton() == confirm;
}

} // namespace lumaret
