#pragma once

#include "App/UI/Settings/Components/RowSeparator.h"

#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

namespace lumaret {

class ElidedLabel;
class WrappedText;

// A settings row: the title on one line with an optional detail that wraps
// under it, and a control at the trailing end, centred against the text.
// At least 40 px tall; every row but the last of its section has a hairline
// from 12 px in. Main thread only.
class PanelRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int sideInset = 12;
    static constexpr int verticalInset = 9;
    static constexpr int minimumHeight = 40;
    static constexpr int spacing = 10;
    static constexpr int textSpacing = 2;
    static constexpr double separatorInset = 12;

    // The row takes ownership of `trailing` (may be null).
    PanelRow(const QString& title, std::optional<QString> detail, bool last, QWidget* trailing,
             QWidget* parent = nullptr);

    // The title over its optional detail, as both kinds of row show them.
    static QVBoxLayout* titleBlock(const QString& title, const std::optional<QString>& detail,
                                         ElidedLabel*& titleLabel, WrappedText*& detailText);

    ElidedLabel* titleLabel() const { return title_; }
    WrappedText* detailText() const { return detail_; }
    QWidget* trailing() const { return trailing_; }
    bool last() const { return last_; }
    RowSeparator separator() const { return RowSeparator{separatorInset, !last_}; }

    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ElidedLabel* title_ = nullptr;
    WrappedText* detail_ = nullptr;
    QPointer<QWidget> trailing_;
    bool last_;
};

} // namespace lumaret
