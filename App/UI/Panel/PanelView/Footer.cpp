/*
 * Builds the main page's footer island from two menu-like rows and keeps its inner padding in step
 * with the glass look. The padding is read from PanelEnvironment::glass on every use: in the
 * constructor, in sizeHint, and on layout-request, parent-change and show events. paintEvent draws
 * the island behind the rows.
 */
#include "App/UI/Panel/PanelView/Footer.h"

#include "App/UI/Panel/PanelActions.h"
#include "App/UI/Panel/PanelView/MenuLikeRow.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/Settings/Components/PanelIsland.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace lumaret {

Footer::Footer(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    updates_ = new MenuLikeRow(QStringLiteral("Check for Updates…"), std::nullopt,
                               [] {
                                   // The update hook may be unset, and the click then does
                                   // nothing.
                                   if (PanelActions::checkForUpdates)
                                       PanelActions::checkForUpdates();
                               });
    quit_ = new MenuLikeRow(QStringLiteral("Quit Lumaret"), QString::fromLatin1(quitHint),
                            [] { QCoreApplication::quit(); });
    layout->addWidget(updates_);
    layout->addWidget(quit_);
    applyLook();
}

void Footer::applyLook() {
    // Glass gives 4 px on each side and the flat look gives none; the same test drives sizeHint,
    // so the two stay consistent.
    const int padding = PanelEnvironment::glass(this) ? glassPadding : 0;
    layout()->setContentsMargins(padding, padding, padding, padding);
}

QSize Footer::sizeHint() const {
    const int padding = PanelEnvironment::glass(this) ? glassPadding : 0;
    // Two 24 px rows plus padding above and below: 56 px tall on glass, 48 px in the flat look.
    return {316, 2 * MenuLikeRow::height + 2 * padding};
}

bool Footer::event(QEvent* event) {
    // The glass look is set on an ancestor after the footer is made.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show)
        applyLook();
    return QWidget::event(event);
}

void Footer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The island is painted over the whole widget, including the padding.
    PanelIsland::paint(painter, QRectF(rect()), panelIsland(islandRadius, true).look(this));
}

} // namespace lumaret
