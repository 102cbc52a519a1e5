#pragma once

#include "App/UI/Panel/PanelPage.h"
#include "Kit/Published.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QScrollArea;

namespace lumaret {

class PanelNav;
class Preferences;

// The content of the panel window: the page stack, 340 px wide, that slides
// as the navigation model moves. While the panel is closed no page exists;
// each opening builds them afresh. The main page stays in the stack, parked
// and hidden, under a sub-page. A page sliding out is shown as a picture of
// itself taken as the slide starts, so a whole page fades without every
// widget in it fading on its own. Only the shown page reports its height
// (with its 12 px of bottom space, in whole pixels); a page taller than the
// panel may be scrolls. A page's footer (the main page's "Check for Updates…"
// and "Quit Lumaret") is pinned under the scrolling part: it stays in view
// however little room the screen leaves, and slides with its page. The
// scroll bar lies over the page's right inset, never over its rows. Main
// thread only.
class PanelRoot final : public QWidget {
    Q_OBJECT
public:
    enum class Role { shown, leaving, parked };

    // Where a page of the stack is drawn.
    struct Placement {
        double offset = 0;  // horizontal, in px
        double opacity = 1; // of the whole page
        double fade = 1;    // the islands' fade on glass
        bool operator==(const Placement&) const = default;
    };

    // Makes a page's own view (a sub-page is framed by the root).
    using PageMaker = std::function<QWidget*(PanelPage, Preferences&, PanelNav&)>;
    // Makes the footer pinned under a page; null for a page without one.
    using FooterMaker = std::function<QWidget*(PanelPage)>;

    static constexpr int width = 340;
    static constexpr int pageInset = 12;
    // Without glass the pages behind the incoming one move only this part of the way.
    static constexpr double parallax = 0.35;
    // Shown under every page while the last change could not be stored.
    static constexpr const char* saveFailedText =
        "Your last change could not be saved. It applies until Lumaret quits.";
    // Between a page and its footer.
    static constexpr int footerSpacing = 8;
    // The scroll bar's width: it fits in the page's right inset.
    static constexpr int scrollBarWidth = 8;

    PanelRoot(Preferences& prefs, PanelNav& nav, bool glass, std::function<void(double)> onHeight,
              QWidget* parent = nullptr);
    ~PanelRoot() override;

    // The pages of the stack, back to front.
    static std::vector<PanelPage> stack(PanelPage page, std::optional<PanelPage> leaving);
    static Role role(PanelPage candidate, PanelPage page, std::optional<PanelPage> leaving);
    static Placement slide(Role role, double progress, bool forward, bool glass);
    static bool scrolls(double contentHeight, double maxHeight) {
        return contentHeight > maxHeight + 0.5;
    }

    // The pages the application shows.
    static PageMaker defaultPages();
    void setPageMaker(PageMaker maker) { maker_ = std::move(maker); }
    // The application's: the footer under the main page.
    static FooterMaker defaultFooters();
    void setFooterMaker(FooterMaker maker) { footerMaker_ = std::move(maker); }

    bool glass() const { return glass_; }
    // The view of a page in the stack (a sub-page's frame); null when absent.
    QWidget* pageView(PanelPage page) const;
    // The 340 px box around it that carries the page's insets.
    QWidget* pageBox(PanelPage page) const;
    // The box of a page's pinned footer; null when it has none.
    QWidget* footerBox(PanelPage page) const;
    // The picture of the page sliding out, while a slide runs.
    QWidget* leavingPicture() const;
    QScrollArea* scrollArea() const { return scroll_; }
    bool isScrolling() const;

    // Measures the shown page and reports its height.
    void measure();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> box;
        QPointer<QWidget> view;
        QPointer<QWidget> saveFailure;
        QPointer<QWidget> footer;
    };

    void sync();
    void clear();
    Entry make(PanelPage page);
    void updateScrolling();
    void layoutStack();
    // Where the focus goes when another page is shown.
    void handFocusToWindow();
    void layoutFooters();
    void showSaveFailure();
    int boxHeight(QWidget* box) const;
    // The height of the page on show with its footer, and where the footer starts.
    int footerTop() const;

    Preferences& prefs_;
    PanelNav& nav_;
    bool glass_;
    std::function<void(double)> onHeight_;
    PageMaker maker_;
    FooterMaker footerMaker_;
    QScrollArea* scroll_ = nullptr;
    QWidget* stack_ = nullptr;
    std::map<PanelPage, Entry> pages_;
    QPointer<QWidget> picture_;
    std::optional<PanelPage> picturePage_;
    std::optional<PanelPage> shownPage_;
    bool measurePending_ = false;
    Subscription saveFailedSubscription_;
};

} // namespace lumaret
