#pragma once

#include "App/UI/HUDLayout.h"
#include "App/UI/HUDModel.h"
#include "Kit/Published.h"

#include <QWidget>

#include <vector>

namespace lumaret {

// The content of the heads-up display: it follows one model, sizes itself to
// the model's content and paints the symbols, the text and, for a level, the
// bar over its ticks. Texts and symbols take the palette's foreground colour.
class HUDView final : public QWidget {
public:
    explicit HUDView(HUDModel& model, QWidget* parent = nullptr);

    // The size the content needs, in whole points.
    QSize fittingSize() const;
    QSize sizeHint() const override { return fittingSize(); }
    const HUDLayout& currentLayout() const { return layout_; }

    // The width of the bar's filled part for a level on a bar `width` wide: none
    // at 0 or below, the whole bar above 1, else proportional but at least 4.
    static qreal filledWidth(double level, qreal width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();
    void paintLevelBar(QPainter& painter, const QRectF& bar, double level) const;
    void paintTicks(QPainter& painter, const QRectF& ticks) const;
    void paintIcon(QPainter& painter, const std::string& name, const QRectF& frame) const;

    HUDModel& model_;
    HUDLayout layout_;
    std::vector<Subscription> subscriptions_;
};

} // namespace lumaret
