#pragma once

#include "App/UI/Settings/AreaPage/AreaPageDrawing.h"
#include "App/UI/Settings/AreaPage/AreaPageModel.h"
#include "Kit/Drawing/PadRegion.h"
#include "Kit/Published.h"

#include <QWidget>

#include <map>

namespace lumaret {

class EdgeChip;
class ElidedLabel;
class PanelNav;
class Preferences;
class RangeSlider;

// The Active area page: the pad drawn with every edge's band and active
// span, a hint, and one row per edge with its chip, title, the span in words
// and a range slider. A whole span is never stored: the edge's entry is
// removed instead. The rows report the pointer to the navigation model, which
// brightens that edge's span in the drawing. Main thread only.
class AreaPage final : public QWidget {
    Q_OBJECT
public:
    AreaPage(Preferences& prefs, PanelNav& nav, QWidget* parent = nullptr);
    ~AreaPage() override;

    // The text of a span; the edge plays no part.
    static std::string describe(const EdgeSpan& span, Edge edge) {
        return AreaPageRules::describe(span, edge);
    }

    void hoverRow(Edge edge, bool entering);

    QWidget* drawingCard() const { return card_; }
    const AreaDrawing::Inputs& drawingInputs() const;
    RangeSlider* slider(Edge edge) const { return sliders_.at(edge); }
    ElidedLabel* spanText(Edge edge) const { return spanTexts_.at(edge); }
    QWidget* row(Edge edge) const { return rows_.at(edge); }

private:
    void sync();

    Preferences& prefs_;
    PanelNav& nav_;
    QWidget* card_ = nullptr;
    std::map<Edge, QWidget*> rows_;
    std::map<Edge, EdgeChip*> chips_;
    std::map<Edge, ElidedLabel*> spanTexts_;
    std::map<Edge, RangeSlider*> sliders_;
    Subscription settingsSubscription_;
};

} // namespace lumaret
