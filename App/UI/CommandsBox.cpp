#include "App/UI/CommandsBox.h"

#include <QEvent>
#include <QFontDatabase>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>

namespace lumaret {

CommandsBox::CommandsBox(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CommandsBox::setCommands(const QString& text) {
    if (toPlainText() == text)
        return;
    setPlainText(text);
    textLaidOutAnew();
}

int CommandsBox::heightForWidth(int width) const {
    if (measured_.first == width)
        return measured_.second;
    const QMargins margins = viewportMargins();
    const int frame = 2 * frameWidth();
    // The text as the box lays it out at that width, on a copy: the box's own
    // document keeps the width it is shown at.
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    copy->setTextWidth(std::max(1, width - frame - margins.left() - margins.right()));
    const int height = static_cast<int>(std::ceil(copy->size().height())) + frame + margins.top() +
                       margins.bottom();
    measured_ = {width, height};
    return height;
}

QSize CommandsBox::sizeHint() const {
    const int width = QTextEdit::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize CommandsBox::minimumSizeHint() const {
    return {QTextEdit::minimumSizeHint().width(), 0};
}

void CommandsBox::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    // Another font (a new scale, the system's fixed font changed) lays the
    // text out anew.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        textLaidOutAnew();
}

void CommandsBox::textLaidOutAnew() {
    measured_ = {-1, 0};
    updateGeometry();
}

} // namespace lumaret
