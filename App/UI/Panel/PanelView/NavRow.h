#pragma once

#include "App/UI/Panel/PanelPage.h"
#include "App/UI/Panel/PanelView/RowButton.h"
#include "App/UI/Settings/Components/RowSeparator.h"

#include <QFont>
#include <QRectF>

#include <functional>

namespace lumaret {

// The main page's row that opens a sub-page: the page's symbol, its title and
// a chevron, in a whole-width button 28 px tall whose hover highlight sits
// 3 px inside the row. Every row but the last of its section has a hairline
// from 44 px in. Accessibility reads the title only. Main thread only.
class NavRow final : public RowButton {
    Q_OBJECT
public:
    static constexpr int height = 28;
    static constexpr int sideInset = 12;
    static constexpr double highlightInset = 3;
    static constexpr double highlightRadius = 8;
    static constexpr double separatorInset = 44;
    static constexpr QSizeF symbolFrame{24, 16};
    static constexpr int symbolPixelSize = 12;
    static constexpr int chevronPixelSize = 11;
    static constexpr int spacing = 8;
    static constexpr QFont::Weight symbolWeight = QFont::Normal;
    static constexpr QFont::Weight chevronWeight = QFont::DemiBold;

    NavRow(PanelPage page, bool last, std::function<void()> action, QWidget* parent = nullptr);

    PanelPage page() const { return page_; }
    bool last() const { return last_; }

    // Builds the outlines every row draws, so that the main page's first
    // drawing finds them made.
    static void prepareSymbols();

    // The highlight's rectangle in a row of `size`.
    static QRectF highlightRect(const QSizeF& size);
    RowSeparator separator() const { return RowSeparator{separatorInset, !last_}; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, height}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelPage page_;
    bool last_;
};

} // namespace lumaret
