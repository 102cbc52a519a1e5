/*
 * A QLabel that draws its text itself on one line, elided at the right to the contents width, in a
 * panel ink resolved at each paint; the label's stored text stays whole.
 */
#include "App/UI/Settings/Components/ElidedLabel.h"

#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QApplication>
#include <QPainter>

namespace lumaret {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // An ignored width lets layouts squeeze the label below its text, while its height stays
    // fixed.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setPixelSize(int pixelSize) {
    QFont f = font();
    f.setPixelSize(pixelSize);
    setFont(f);
}

void ElidedLabel::setInk(PanelInk ink) {
    if (ink == ink_)
        return;
    ink_ = ink;
    update();
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const {
    // A zero minimum width keeps a long text from forcing the layout wider.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(ink_.color().resolve(PanelEnvironment::appearance()).toQColor());
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine,
                     shownText());
}

} // namespace lumaret
