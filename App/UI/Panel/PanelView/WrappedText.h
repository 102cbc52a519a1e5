#pragma once

#include "App/UI/Settings/Theme/Modifiers.h"

#include <QString>
#include <QWidget>

namespace lumaret {

// Text in a panel ink that wraps onto as many lines as it needs and is never
// cut: its height follows its width. The ink is resolved for the current
// appearance each time it paints. Reported to accessibility as static text.
class WrappedText final : public QWidget {
    Q_OBJECT
public:
    explicit WrappedText(const QString& text, QFont font, PanelInk ink,
                         QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    PanelInk ink() const { return ink_; }
    void setInk(PanelInk ink);

    // The width of the text on one line.
    int naturalWidth() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    PanelInk ink_;
};

} // namespace lumaret
