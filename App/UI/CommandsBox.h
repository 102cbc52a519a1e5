#pragma once

#include <QTextEdit>

#include <utility>

namespace lumaret {

// A read-only box of shell commands in the fixed font. A line longer than the
// box wraps (a long path breaks anywhere rather than hiding its end), and the
// box is always as tall as its wrapped text at its width: it never scrolls on
// its own, so every command shows whole, stays selectable, and a wheel over it
// scrolls what holds it. Main thread only.
class CommandsBox final : public QTextEdit {
    Q_OBJECT
public:
    explicit CommandsBox(QWidget* parent = nullptr);

    // Sets the text, unless it is already shown.
    void setCommands(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void textLaidOutAnew();

    // The last answer of heightForWidth (width, height): layouts ask often.
    mutable std::pair<int, int> measured_{-1, 0};
};

} // namespace lumaret
