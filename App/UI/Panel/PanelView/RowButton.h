#pragma once

#include <QAbstractButton>

#include <functional>

namespace lumaret {

// A whole-width row of the panel that runs its action when clicked anywhere
// in it and knows whether the pointer is over it, for its hover highlight.
// The keyboard reaches it with Tab only (a click runs it and needs no focus);
// Space and Enter run it while it has the focus.
// Main thread only.
class RowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RowButton(std::function<void()> action, QWidget* parent = nullptr);

    bool hover() const { return hover_; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

private:
    void setHover(bool hover);

    std::function<void()> action_;
    bool hover_ = false;
};

} // namespace lumaret
