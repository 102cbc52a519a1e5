#pragma once

#include "App/UI/Panel/PanelPage.h"
#include "Kit/Drawing/PadRegion.h"

#include <QObject>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace lumaret {

// The panel's navigation: which page is shown, which one slides out, how far
// the slide has come and in which direction, whether the panel is open, the
// edge or corner row under the pointer, and the shown page's height against
// the room the panel has. Every assignment notifies, also of an equal value.
// A slide runs on a critically damped spring stepped on the main queue; each
// navigation takes a new slide id, so the deferred steps of a slide that a
// newer navigation replaced do nothing. Main thread only.
class PanelNav final : public QObject {
    Q_OBJECT
public:
    // Seconds on a monotonic clock.
    using Clock = std::function<double()>;

    static constexpr double springResponse = 0.24;
    static constexpr double framesPerSecond = 60;
    // The spring counts as settled once less than this much of the way is left.
    static constexpr double settleThreshold = 0.001;

    explicit PanelNav(QObject* parent = nullptr);
    ~PanelNav() override;

    PanelPage page() const { return page_; }
    // The controller sets the page directly when it opens the panel; that is
    // no navigation and nothing slides.
    void setPage(PanelPage page);
    const std::optional<std::string>& app() const { return app_; }
    void setApp(std::optional<std::string> app);
    bool isOpen() const { return isOpen_; }
    void setOpen(bool open);
    const std::optional<PadRegion>& hover() const { return hover_; }
    void setHover(std::optional<PadRegion> hover);
    double contentHeight() const { return contentHeight_; }
    void setContentHeight(double height);
    double maxHeight() const { return maxHeight_; }
    void setMaxHeight(double height);

    bool forward() const { return forward_; }
    std::optional<PanelPage> leaving() const { return leaving_; }
    double progress() const { return progress_; }
    // When the last animated navigation started; minus infinity before any.
    double navigatedAt() const { return navigatedAt_; }

    // Asked afresh at every navigation; the appearance's reduce motion by default.
    std::function<bool()> reducesMotion;
    // Steady clock by default.
    Clock clock;

    // Slides to `target`; nothing at all when it is already shown.
    void go(PanelPage target);

    // The critically damped spring's progress `elapsed` seconds in, 0 to 1.
    static double springValue(double elapsed);
    // When the spring counts as settled.
    static double settleSeconds();

signals:
    void pageChanged();
    void appChanged();
    void openChanged();
    void hoverChanged();
    void contentHeightChanged();
    void maxHeightChanged();
    // `forward`, `leaving` or `progress` changed.
    void slideChanged();

private:
    void startSpring(long id);
    void springFrame(long id, double elapsed, bool last);

    PanelPage page_ = PanelPage::main;
    std::optional<std::string> app_;
    bool isOpen_ = false;
    std::optional<PadRegion> hover_;
    double contentHeight_ = 0;
    double maxHeight_ = std::numeric_limits<double>::infinity();
    bool forward_ = true;
    double navigatedAt_ = -std::numeric_limits<double>::infinity();
    std::optional<PanelPage> leaving_;
    double progress_ = 1;
    long slideID_ = 0;
    // Queued steps hold this weakly, so they find the model gone.
    std::shared_ptr<PanelNav*> self_;
};

} // namespace lumaret
