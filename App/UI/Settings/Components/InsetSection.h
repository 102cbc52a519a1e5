#pragma once

#include "App/UI/Settings/Components/PanelIsland.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

namespace lumaret {

class SectionTitle;

// A group of rows in one island under an optional caption. On panel glass the
// caption sits inside the island and the rows get 4 pt of room above and
// below; in the flat look the caption stands 4 pt above the island. The glass
// look is read from the panel environment each time the section lays out.
class InsetSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr double islandRadius = 24;
    static constexpr double glassPadding = 4;
    static constexpr double glassTitleInset = 8;
    static constexpr double glassTitleAbove = 8;
    static constexpr double glassTitleBelow = 2;
    static constexpr double flatTitleGap = 4;
    static constexpr double titleHeight = 16;

    // Where the caption, the island and the rows go.
    struct Layout {
        std::optional<QRectF> title;
        QRectF island;
        QRectF content;
        double height = 0;

        static Layout compute(double width, bool glass, bool hasTitle, double contentHeight);
    };

    // The section takes ownership of `content`.
    InsetSection(std::optional<QString> title, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    SectionTitle* titleView() const { return title_; }
    static constexpr PanelIsland island() { return panelIsland(islandRadius, false); }

    Layout currentLayout() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    double contentHeight(int width) const;
    void place();

    QPointer<QWidget> content_;
    SectionTitle* title_ = nullptr;
    double contentOpacity_ = 1;
};

} // namespace lumaret
