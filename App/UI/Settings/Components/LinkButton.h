#pragma once

#include <QAbstractButton>

namespace lumaret {

// A line of text that opens something, drawn as a link: in the link colour of
// the appearance (the palette's Link role), underlined while the pointer is
// over it, with the focus ring while it has the keyboard focus. Space and
// Enter press it. Main thread only.
class LinkButton final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int padding = 4;

    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace lumaret
