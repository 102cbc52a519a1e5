/*
 * Paints the main page's drill-down row from left to right: the page symbol in a 24×16 frame, the
 * title, and a chevron at the right edge. Behind these sits a hover highlight inset 3 px, and over
 * them the row's separator. The title comes from PanelPages::title and serves as both the text and
 * the accessible name. The static prepareSymbols readies every drill-down symbol and the chevron
 * with SymbolPainter, at the weights paintEvent uses.
 */
#include "App/UI/Panel/PanelView/NavRow.h"

#include "App/UI/Panel/PanelView/TextStyles.h"
#include "App/UI/Settings/Components/FocusRing.h"
#include "App/UI/Settings/Theme/Modifiers.h"
#include "App/UI/Settings/Theme/PanelEnvironment.h"
#include "App/UI/SymbolPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace lumaret {

NavRow::NavRow(PanelPage page, bool last, std::function<void()> action, QWidget* parent)
    : RowButton(std::move(action), parent), page_(page), last_(last) {
    // The title is a string_view that need not end in a null, so its size is passed explicitly.
    const QString title = QString::fromUtf8(PanelPages::title(page).data(),
                                            static_cast<qsizetype>(PanelPages::title(page).size()));
    setText(title);
    setAccessibleName(title);
    setFont(TextStyles::font(TextStyles::body));
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::ArrowCursor);
}

void NavRow::prepareSymbols() {
    for (const PanelPage page : PanelPages::drillDown)
        SymbolPainter::prepare(PanelPages::symbol(page), symbolWeight);
    SymbolPainter::prepare("chevron.right", chevronWeight);
}

QRectF NavRow::highlightRect(const QSizeF& size) {
    // In a 316×28 row this gives a 310×22 rectangle from (3,3) to (313,25), which both the hover
    // fill and the focus ring use.
    return QRectF(QPointF(0, 0), size)
        .adjusted(highlightInset, highlightInset, -highlightInset, -highlightInset);
}

QSize NavRow::sizeHint() const {
    return {316, height};
}

void NavRow::paintEvent(QPaintEvent*) {
    const Appearance appearance = PanelEnvironment::appearance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = this->size();

    if (hover()) {
        QPainterPath fill;
        fill.addRoundedRect(highlightRect(size), highlightRadius, highlightRadius);
        painter.fillPath(fill, HoverFill{true}.color().resolve(appearance).toQColor());
    }

    const QColor secondary =
        panelInk(PanelInk::Level::secondary).color().resolve(appearance).toQColor();
    const QColor primary =
        panelInk(PanelInk::Level::primary).color().resolve(appearance).toQColor();
    const double middle = size.height() / 2;
    // The symbol frame starts 12 px in and is centred vertically: in a 28 px row its top is 14 − 8
    // = 6.
    const QRectF symbol(sideInset, middle - symbolFrame.height() / 2, symbolFrame.width(),
                        symbolFrame.height());
    SymbolPainter::draw(painter, PanelPages::symbol(page_), symbol, symbolPixelSize, secondary,
                        symbolWeight);

    // If SymbolPainter reports no size for the chevron, a 7×11 box is used.
    const QSizeF chevronSize =
        SymbolPainter::size("chevron.right", chevronPixelSize).value_or(QSizeF(7, 11));
    // The chevron's right edge sits 12 px from the row's right edge, centred vertically.
    const QRectF chevron(size.width() - sideInset - chevronSize.width(),
                         middle - chevronSize.height() / 2, chevronSize.width(),
                         chevronSize.height());
    SymbolPainter::draw(painter, "chevron.right", chevron, chevronPixelSize, secondary,
                        chevronWeight);

    // The title starts 8 px after the symbol frame, at 12 + 24 + 8 = 44, the same as
    // separatorInset. It stops 8 px before the chevron, and its width is clamped at zero on very
    // narrow rows.
    const double titleLeft = symbol.right() + spacing;
    const QRectF title(titleLeft, 0, std::max(0.0, chevron.left() - spacing - titleLeft),
                       size.height());
    painter.setFont(font());
    painter.setPen(primary);
    painter.drawText(
        title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        fontMetrics().elidedText(text(), Qt::ElideRight, static_cast<int>(title.width())));

    // Painted on every row; RowSeparator receives !last_, so the last row's separator is built
    // with that flag false.
    separator().paint(painter, QRectF(QPointF(0, 0), size), appearance);
    // The ring follows the inset highlight rectangle rather than the whole row, so it matches the
    // hover shape.
    if (FocusRing::shows(*this))
        FocusRing::paint(painter, highlightRect(size), highlightRadius, appearance);
}

} // namespace lumaret
