/*
 * A settings row that stacks PanelRow's title block over its control in one vertical layout with
 * equal 12 px margins, and paints only its separator. Unlike PanelRow it sets no minimum height,
 * so its height comes from its contents.
 */
#include "App/UI/Panel/Pages/StackedRow.h"

#include "App/UI/Panel/Pages/PanelRow.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QPainter>
#include <QVBoxLayout>

namespace lumaret {

StackedRow::StackedRow(const QString& title, std::optional<QString> detail, bool last,
                       QWidget* control, QWidget* parent)
    : QWidget(parent), control_(control), last_(last) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(spacing);
    layout->setContentsMargins(inset, inset, inset, inset);
    // titleBlock fills title_ and detail_; detail_ stays null without a detail.
    layout->addLayout(PanelRow::titleBlock(title, detail, title_, detail_));
    if (control)
        layout->addWidget(control);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void StackedRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    separator().paint(painter, QRectF(rect()), PanelEnvironment::appearance());
}

} // namespace lumaret
