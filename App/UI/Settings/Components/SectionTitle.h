#pragma once

#include <QString>
#include <QWidget>

namespace lumaret {

// The one-line caption above a group of rows: semibold, 13 pt on glass and
// 11 pt otherwise, inked as a heading on glass and as secondary text
// otherwise, cut to one line, 4 pt in from the leading side, 16 pt tall.
// Reported to accessibility as a heading. The glass look is read from the
// panel environment when laying out and painting.
class SectionTitle final : public QWidget {
    Q_OBJECT
public:
    static constexpr int titleHeight = 16;
    static constexpr int leadingPadding = 4;
    static constexpr int glassPixelSize = 13;
    static constexpr int plainPixelSize = 11;

    explicit SectionTitle(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    bool glass() const;
    // The caption's font for the look.
    static QFont titleFont(bool glass);
    // The text as it is drawn at the current width (cut with an ellipsis when
    // it does not fit).
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString text_;
};

} // namespace lumaret
