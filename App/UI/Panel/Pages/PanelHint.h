#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

namespace lumaret {

class WrappedText;

// A line of secondary text that explains something between or under the
// sections of a page, with an optional symbol in front (in the warning colour
// when `warn`). On panel glass it spans the width on an island of its own,
// 8 px taller above and below; in the flat look it has no background and is
// only as wide as its text. Main thread only.
class PanelHint final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideInset = 12;
    static constexpr int glassPadding = 8;
    static constexpr int spacing = 6;
    static constexpr double islandRadius = 14;

    PanelHint(std::optional<std::string> symbol, const QString& text, bool warn,
              QWidget* parent = nullptr);

    const std::optional<std::string>& symbol() const { return symbol_; }
    bool warn() const { return warn_; }
    WrappedText* textView() const { return text_; }
    // Where the symbol is drawn; empty without one.
    QRectF symbolRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int verticalPadding() const;
    int textLeft() const;
    void place();

    std::optional<std::string> symbol_;
    bool warn_;
    WrappedText* text_ = nullptr;
};

} // namespace lumaret
