#pragma once

#include "App/UI/Settings/PadView/PadView.h"
#include "Kit/Drawing/PadRegion.h"
#include "Kit/Published.h"

#include <QRectF>
#include <QWidget>

#include <optional>
#include <string_view>

namespace lumaret {

class Preferences;
struct LumaretSettings;

// The picture of the trackpad on the main page, fed from the settings and the
// region whose row the pointer is over. On panel glass it is a card that is
// exactly the pad's glass, with two lines of caption over it; in the flat look
// it is the whole picture at 316 x 143 and the page writes the caption. It
// takes no pointer input. Main thread only.
class PadPicture final : public QWidget {
public:
    static constexpr double width = 316;
    // The flat picture's height.
    static constexpr double height = 143;
    static constexpr std::string_view hint = "Slide along an edge. Tap a corner twice, quickly.";
    static constexpr std::string_view captionSlide = "Slide along an edge.";
    static constexpr std::string_view captionTap = "Tap a corner twice, quickly.";

    // The pad's glass in the picture's 624 x 304 points.
    static const QRectF& padRect();
    // What fits the glass into the card's width.
    static double cardScale();
    // The card's height, rounded to whole points.
    static double cardHeight();
    // The glass's own corner radius at the card's scale.
    static double cardRadius();

    PadPicture(Preferences& prefs, bool glass, QWidget* parent = nullptr);
    PadPicture(Preferences& prefs, bool glass, LiveTouches& live, PictureClock clock,
               QWidget* parent = nullptr);

    void setHover(std::optional<PadRegion> hover);
    std::optional<PadRegion> hover() const { return hover_; }
    bool glass() const { return glass_; }

    // The drawing's inputs as this picture hands them over.
    static PadDrawingInputs inputsFor(const LumaretSettings& settings,
                                      const std::optional<PadRegion>& hover);

    PadDrawing& drawing() { return drawing_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();
    void scheduleFrame();

    Preferences& prefs_;
    bool glass_;
    std::optional<PadRegion> hover_;
    PadDrawing drawing_;
    Subscription settingsSubscription_;
    bool framePending_ = false;
};

} // namespace lumaret
