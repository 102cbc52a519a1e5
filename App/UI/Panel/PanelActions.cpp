#include "App/UI/Panel/PanelActions.h"

#include "App/UI/Panel/LumaretPanel.h"
#include "App/UI/Panel/PanelController.h"

#include <QMessageBox>
#include <QPushButton>

namespace lumaret {

bool PanelActions::confirm(const QString& title, const QString& message, const QString& button) {
    PanelController& controller = PanelController::shared();
    QMessageBox alert(QMessageBox::Warning, title, title, QMessageBox::NoButton, controller.panel());
    alert.setInformativeText(message);
    QPushButton* confirm = alert.addButton(button, QMessageBox::DestructiveRole);
    QPushButton* cancel = alert.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert.setDefaultButton(confirm);
    alert.setEscapeButton(cancel);
    controller.runModal([&alert] { return alert.exec(); });
    return alert.clickedButton() == confirm;
}

} // namespace lumaret
