/*
 * Draws word-wrapped, left- and top-aligned text, using one set of flags for both measuring and
 * painting, so the height heightForWidth() reports is the height the paint fills. The
 * height-for-width size policy set in the constructor lets layouts ask for the height at any
 * width. sizeHint() caps the width at 316 and measures at that width. The setters do nothing for
 * an equal value; a new text also updates geometry so layouts remeasure, while a new ink only
 * repaints.
 */
#include "App/UI/Panel/PanelView/WrappedText.h"

#include "App/UI/Settings/Theme/PanelEnvironment.h"

#include <QPainter>

namespace lumaret {

namespace {
constexpr int flags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;
}

WrappedText::WrappedText(const QString& text, QFont font, PanelInk ink, QWidget* parent)
    : QWidget(parent), text_(text), ink_(ink) {
    setFont(font);
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrappedText::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void WrappedText::setInk(PanelInk ink) {
    if (ink == ink_)
        return;
    ink_ = ink;
    update();
}

int WrappedText::naturalWidth() const {
    // A 100000-pixel box lets the text wrap only at its own line breaks, so this measures its
    // widest line.
    return fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), flags, text_).width() + 1;
}

int WrappedText::heightForWidth(int width) const {
    // Empty text takes no height here, though minimumSizeHint() still asks for one line.
    if (text_.isEmpty())
        return 0;
    return fontMetrics().boundingRect(QRect(0, 0, std::max(1, width), 100000), flags, text_)
        .height();
}

QSize WrappedText::sizeHint() const {
    const int width = std::min(naturalWidth(), 316);
    return {width, heightForWidth(width)};
}

QSize WrappedText::minimumSizeHint() const {
    // No width is required; the one line of height keeps a squeezed or empty label from collapsing
    // to nothing.
    return {0, fontMetrics().height()};
}

void WrappedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(ink_.color().resolve(PanelEnvironment::appearance()).toQColor());
    painter.drawText(rect(), flags, text_);
}

} // namespace lumaret
