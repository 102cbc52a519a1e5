/*
 * Builds a settings row from a shared title block: an elided title over an optional wrapping
 * detail, in a vertical box. PanelRow sets that block beside a trailing control in a horizontal
 * layout, and StackedRow reuses titleBlock. Painting draws only the row separator; the children
 * draw themselves.
 */
#include "App/UI/Panel/Pages/PanelRow.h"

#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>
#include <QVBoxLayout>

namespace lumaret {

QVBoxLayout* PanelRow::titleBlock(const QString& title, const std::optional<QString>& detail,
                        ElidedLabel*& titleLabel, WrappedText*& detailText) {
    // Returned unparented; the caller's addLayout adopts it and its widgets.
    auto* block = new QVBoxLayout;
    block->setSpacing(textSpacing);
    block->setContentsMargins(0, 0, 0, 0);
    titleLabel = new ElidedLabel(title);
    titleLabel->setFont(TextStyles::font(TextStyles::body));
    titleLabel->setInk(panelInk(PanelInk::Level::primary));
    // The full title stays readable to screen readers even when the label elides it.
    titleLabel->setAccessibleName(title);
    block->addWidget(titleLabel);
    // Without a detail, detailText is not written, so the caller's pointer keeps its initial null.
    if (detail) {
        detailText = new WrappedText(*detail, TextStyles::font(TextStyles::subheadline),
                                     panelInk(PanelInk::Level::secondary));
        block->addWidget(detailText);
    }
    return block;
}

PanelRow::PanelRow(const QString& title, std::optional<QString> detail, bool last,
                   QWidget* trailing, QWidget* parent)
    : QWidget(parent), trailing_(trailing), last_(last) {
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(spacing);
    layout->setContentsMargins(sideInset, verticalInset, sideInset, verticalInset);
    // Stretch 1 gives the text all spare width, leaving the trailing control at its own size.
    layout->addLayout(titleBlock(title, detail, title_, detail_), 1);
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    setMinimumHeight(minimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QSize PanelRow::sizeHint() const {
    const QSize hint = QWidget::sizeHint();
    // The layout's hint may fall below 40 px for a one-line row, so the floor is applied here too.
    return {hint.width(), std::max(hint.height(), minimumHeight)};
}

int PanelRow::heightForWidth(int width) const {
    return std::max(QWidget::heightForWidth(width), minimumHeight);
}

void PanelRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // separator() decides from last_ whether the hairline is drawn.
    separator().paint(painter, QRectF(rect()), PanelEnvironment::appearance());
}

} // namespace lumaret
