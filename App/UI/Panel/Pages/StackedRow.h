#pragma once

#include "App/UI/Settings/Components/RowSeparator.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace lumaret {

class ElidedLabel;
class WrappedText;

// A settings row with its control on a line of its own under the title and
// its optional detail (a slider, a picker, a button), 12 px in on every side;
// every row but the last of its section has a hairline from 12 px in. Main
// thread only.
class StackedRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int inset = 12;
    static constexpr int spacing = 8;
    static constexpr int textSpacing = 2;
    static constexpr double separatorInset = 12;

    // The row takes ownership of `control`.
    StackedRow(const QString& title, std::optional<QString> detail, bool last, QWidget* control,
               QWidget* parent = nullptr);

    ElidedLabel* titleLabel() const { return title_; }
    WrappedText* detailText() const { return detail_; }
    QWidget* control() const { return control_; }
    bool last() const { return last_; }
    RowSeparator separator() const { return RowSeparator{separatorInset, !last_}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ElidedLabel* title_ = nullptr;
    WrappedText* detail_ = nullptr;
    QPointer<QWidget> control_;
    bool last_;
};

} // namespace lumaret
