#include "App/UI/WindowFit.h"
#include "App/UI/WindowPlacement.h"
#include "PanelFixture.h"
#include "Platform/Compositing/FakeWindowFrame.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace lumaret::test {
namespace {

// The display server's frame in the window's points, and the window put with
// its whole frame inside the area: 1366 x 768 under a 30 px strut at scales 1,
// 1.5 and 2.
TEST(WindowFitInside, TheWholeFrameLiesInsideTheAreaAtEveryScale) {
    const struct {
        QMargins pixels;
        double ratio;
        QMargins points;
    } frames[] = {
        {{1, 20, 1, 4}, 1, {1, 20, 1, 4}},
        {{1, 20, 1, 4}, 1.5, {1, 14, 1, 3}},
        {{1, 20, 1, 4}, 2, {1, 10, 1, 2}},
        {{3, 30, 3, 3}, 1.5, {2, 20, 2, 2}},
    };
    for (const auto& c : frames)
        EXPECT_EQ(WindowFit::inPoints(c.pixels, c.ratio), c.points) << c.ratio;

    const struct {
        QRect window;
        QMargins frame;
        QRect area;
        bool centre;
        QRect placed;
    } cases[] = {
        // Asked for at the area's top: the title bar goes below the strut.
        {{443, 30, 480, 700}, {1, 20, 1, 4}, {0, 30, 1366, 738}, false, {443, 50, 480, 700}},
        {{443, 0, 480, 714}, {1, 20, 1, 4}, {0, 0, 1366, 768}, true, {443, 35, 480, 714}},
        // Scale 1.5: the area and the frame in points.
        {{842, 8, 340, 400}, {1, 14, 1, 3}, {0, 20, 911, 492}, false, {570, 34, 340, 400}},
        // Scale 2, centred.
        {{0, 0, 480, 300}, {1, 10, 1, 2}, {0, 15, 683, 369}, true, {102, 54, 480, 300}},
        // Already inside: left where it is.
        {{100, 100, 200, 100}, {1, 20, 1, 4}, {0, 30, 1366, 738}, false, {100, 100, 200, 100}},
    };
    for (const auto& c : cases) {
        const QRect placed = WindowFit::inside(c.window, c.frame, c.area, c.centre);
        EXPECT_EQ(placed, c.placed) << c.area.width() << " " << c.window.y();
        EXPECT_TRUE(c.area.contains(placed.marginsAdded(c.frame)));
    }
}

class WindowPlacementTest : public PanelFixture {
protected:
    WindowPlacementTest() {
        WindowFrame::setShared(frames);
        placement.availableArea = [this](const QScreen&) {
            return area;
        };
    }
    ~WindowPlacementTest() override {
        placement.availableArea = [](const QScreen& screen) {
            return screen.availableGeometry();
        };
        WindowFrame::setShared(nullptr);
    }

    static std::uint64_t id(const QWidget& window) {
        return static_cast<std::uint64_t>(window.windowHandle()->winId());
    }
    // A window that centres itself in the area by its frame, counting its placings.
    void centres(QWidget& window, int& placings) {
        placement.setPlacer(window, [&] {
            ++placings;
            placement.setGeometry(window, WindowFit::inside(QRect(QPoint(), window.size()),
                                                            placement.frame(window), area, true));
        });
    }
    // A dock came, moved or went: the screen says its available area changed.
    void areaBecomes(const QRect& next) {
        area = next;
        emit QGuiApplication::primaryScreen()->availableGeometryChanged(next);
    }

    std::shared_ptr<FakeWindowFrame> frames = std::make_shared<FakeWindowFrame>();
    // The process's one: it watches every window of the application.
    WindowPlacement& placement = WindowPlacement::shared();
    QRect area{0, 30, 800, 570};
    const WindowFrame::Extents titled{.left = 1, .right = 1, .top = 20, .bottom = 4};
};

// An alert put at the area's top by the toolkit: its frame is said late, and
// the alert moves down to hold its title bar inside; a frameless window is
// left where it was put.
TEST_F(WindowPlacementTest, AnAlertIsKeptInsideOnceItsFrameIsSaid) {
    QDialog alert;
    alert.setGeometry(300, 30, 200, 100);
    alert.show();
    settle();
    EXPECT_EQ(alert.geometry(), QRect(300, 30, 200, 100)) << "no frame known yet";
    const auto id = static_cast<std::uint64_t>(alert.windowHandle()->winId());
    EXPECT_TRUE(frames->requests.empty()) << "a dialog's frame is not asked for ahead";
    frames->set(id, {.left = 1, .right = 1, .top = 20, .bottom = 4});
    settle();
    EXPECT_EQ(alert.geometry(), QRect(300, 50, 200, 100));

    // Shown again, the frame known: inside before it maps.
    alert.hide();
    alert.setGeometry(300, 0, 200, 100);
    alert.show();
    EXPECT_EQ(alert.geometry(), QRect(300, 50, 200, 100));

    QWidget frameless(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    frameless.setGeometry(10, 0, 50, 50);
    frameless.show();
    settle();
    EXPECT_EQ(frameless.geometry(), QRect(10, 0, 50, 50));
}

// A window that places itself is asked ahead for its frame, and placed again
// by its own rule when it comes; another window's frame stands in meanwhile.
TEST_F(WindowPlacementTest, AWindowWithAPlacerIsPlacedByItAsItMapsAndWhenItsFrameComes) {
    QWidget window;
    window.resize(200, 100);
    int placings = 0;
    placement.setPlacer(window, [&] {
        ++placings;
        placement.setGeometry(window, WindowFit::inside(QRect(QPoint(), window.size()),
                                                        placement.frame(window), area, true));
    });
    window.show();
    settle();
    const auto id = static_cast<std::uint64_t>(window.windowHandle()->winId());
    EXPECT_EQ(frames->requests, std::vector<std::uint64_t>{id});
    EXPECT_EQ(placings, 1);
    EXPECT_EQ(window.geometry(), QRect(300, 265, 200, 100));
    frames->set(id, {.left = 1, .right = 1, .top = 20, .bottom = 4});
    settle();
    EXPECT_EQ(placings, 2);
    EXPECT_EQ(window.geometry(), QRect(300, 273, 200, 100));

    QWidget next;
    next.resize(200, 100);
    next.setGeometry(0, 30, 200, 100);
    next.show();
    EXPECT_EQ(next.geometry(), QRect(1, 50, 200, 100)) << "the last frame stands in";
}

// A peer may rewrite a window's frame as fast as the X server lets it: all the
// changes of one turn of the event loop cost one reading and one placing.
TEST_F(WindowPlacementTest, ManyFrameChangesInOneTurnCostOneReadingAndOnePlacing) {
    QWidget window;
    window.resize(200, 100);
    int placings = 0;
    centres(window, placings);
    window.show();
    frames->set(id(window), titled);
    settle();
    placings = 0;
    frames->reads = 0;
    for (int i = 0; i < 10000; ++i)
        frames->set(id(window), {.left = 1, .right = 1, .top = 20 + i % 7, .bottom = 4});
    EXPECT_EQ(placings, 0) << "placed only once the turn is over";
    EXPECT_EQ(frames->reads, 0);
    settle();
    EXPECT_EQ(placings, 1);
    EXPECT_EQ(frames->reads, 1);
    EXPECT_EQ(window.geometry(),
              WindowFit::inside(QRect(0, 0, 200, 100), {1, 20 + 9999 % 7, 1, 4}, area, true));
}

// A dock comes, changes and goes: a window the user has not moved goes back
// inside the new area by its own rule (one that places itself, and an alert
// moved the least), each placed once for all the changes of a turn.
TEST_F(WindowPlacementTest, WindowsTheUserHasNotMovedFollowTheAvailableArea) {
    QWidget centred;
    centred.resize(200, 100);
    int placings = 0;
    centres(centred, placings);
    centred.show();
    QDialog alert;
    alert.setGeometry(300, 50, 200, 100);
    alert.show();
    frames->set(id(centred), titled);
    frames->set(id(alert), titled);
    settle();
    placings = 0;

    // A 48 px dock at the top; the area said several times in the turn.
    for (const int top : {60, 70, 78})
        areaBecomes({0, top, 800, 600 - top});
    settle();
    EXPECT_EQ(placings, 1);
    EXPECT_EQ(centred.geometry(), WindowFit::inside(QRect(0, 0, 200, 100), {1, 20, 1, 4},
                                                    QRect(0, 78, 800, 522), true));
    EXPECT_EQ(alert.geometry(), QRect(300, 98, 200, 100));

    // The dock gone: centred again in the whole area; the alert, inside, stays.
    areaBecomes({0, 30, 800, 570});
    settle();
    EXPECT_EQ(placings, 2);
    EXPECT_EQ(centred.geometry(), QRect(300, 273, 200, 100));
    EXPECT_EQ(alert.geometry(), QRect(300, 98, 200, 100));
}

// A window the user moved stays where the user put it when the area changes,
// unless its title bar is out of reach: then it moves the least that brings
// the title bar, or `grip` of its width, back inside, and is still the user's.
// Where the window manager put a window as it mapped it is not the user's
// choice.
TEST_F(WindowPlacementTest, AWindowTheUserMovedStaysWithinReach) {
    QDialog moved;
    moved.setGeometry(300, 50, 200, 100);
    moved.show();
    frames->set(id(moved), titled);
    settle();
    // The user drags it up to the area's top.
    moved.setGeometry(100, 50, 200, 100);
    areaBecomes({0, 78, 800, 522});
    settle();
    EXPECT_EQ(moved.geometry(), QRect(100, 98, 200, 100)) << "the title bar under the dock";

    // Dragged partly off the right edge; a dock on the right leaves 87 px of
    // it inside, then 41.
    moved.setGeometry(650, 300, 200, 100);
    areaBecomes({0, 78, 736, 522});
    settle();
    EXPECT_EQ(moved.geometry(), QRect(650, 300, 200, 100));
    areaBecomes({0, 78, 690, 522});
    settle();
    EXPECT_EQ(moved.geometry(), QRect(690 - WindowPlacement::grip + 1, 300, 200, 100));
    areaBecomes({0, 30, 800, 570});
    settle();
    EXPECT_EQ(moved.geometry(), QRect(690 - WindowPlacement::grip + 1, 300, 200, 100))
        << "still where the user has it";

    // Put elsewhere by the window manager as it mapped it: placed as it was
    // meant to be once it has mapped.
    QWidget mapped;
    mapped.resize(200, 100);
    int placings = 0;
    centres(mapped, placings);
    mapped.show();
    mapped.setGeometry(0, 30, 200, 100);
    settle();
    EXPECT_EQ(mapped.geometry(), QRect(300, 273, 200, 100));
}

} // namespace
} // namespace lumaret::test
