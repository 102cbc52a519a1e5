#pragma once

#include <QAbstractButton>

#include <functional>

namespace lumaret {

// A whole-width row of the panel that runs its action when clicked anywhere
// in it and knows whether the pointer is over it, for its hover highlight.
// Main thread only.
class RowButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit RowButton(std::function<void()> action, QWidget* parent = nullptr);

    bool hover() const { return hover_; }

protected:
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }

private:
    void setHover(bool hover);

    std::function<void()> action_;
    bool hover_ = false;
};

} // namespace lumaret
