#pragma once

#include <QWidget>

namespace lumaret {

class MenuLikeRow;

// The island at the foot of the main page: "Check for Updates…" and "Quit
// Lumaret". On panel glass the rows sit 4 px inside a glass island; in the
// flat look they have no background. Main thread only.
class Footer final : public QWidget {
    Q_OBJECT
public:
    static constexpr int glassPadding = 4;
    static constexpr double islandRadius = 24;
    // Ctrl is the key where other systems show the Command glyph.
    static constexpr const char* quitHint = "Ctrl+Q";

    explicit Footer(QWidget* parent = nullptr);

    MenuLikeRow* updatesRow() const { return updates_; }
    MenuLikeRow* quitRow() const { return quit_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyLook();

    MenuLikeRow* updates_ = nullptr;
    MenuLikeRow* quit_ = nullptr;
};

} // namespace lumaret
