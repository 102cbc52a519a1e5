/*
 * Checks a watch that calls back once, deferred to the main dispatch queue, after the first paint
 * of a widget with the given class name, or once its patience elapses if no such paint comes.
 */
#include "App/UI/TrayPaintWatch.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/ManualQueue.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace lumaret {
namespace {

class TrayPaintWatchTest : public ::testing::Test {
protected:
    // The manual queue becomes main, so deferred calls run only when the test runs or advances it.
    TrayPaintWatchTest() { DispatchQueue::setMain(main); }
    ~TrayPaintWatchTest() override { DispatchQueue::setMain(nullptr); }

    // Sending the paint event directly reaches the watch without showing a window.
    static void paint(QWidget& widget) {
        QPaintEvent event(QRect(0, 0, 1, 1));
        QCoreApplication::sendEvent(&widget, &event);
    }

    std::shared_ptr<ManualQueue> main = std::make_shared<ManualQueue>();
    int calls = 0;
};

TEST_F(TrayPaintWatchTest, TheTrayIconsFirstDrawingCallsOnceAfterTheDrawing) {
    QWidget trayIcon;
    QWidget other;
    TrayPaintWatch watch([this] { ++calls; }, "QWidget");
    paint(trayIcon);
    EXPECT_EQ(calls, 0) << "called inside the drawing";
    main->runUntilIdle();
    EXPECT_EQ(calls, 1);
    paint(trayIcon);
    paint(other);
    main->advance(TrayPaintWatch::patience * 2);
    EXPECT_EQ(calls, 1) << "a later drawing or the patience called again";
}

TEST_F(TrayPaintWatchTest, WithoutADrawingThePatienceCallsOnce) {
    QWidget notTheTray;
    // Here no plain QWidget matches the class name, so only the patience can fire.
    TrayPaintWatch watch([this] { ++calls; }, "QSystemTrayIconSys");
    paint(notTheTray);
    main->advance(TrayPaintWatch::patience * 0.9);
    EXPECT_EQ(calls, 0);
    main->advance(TrayPaintWatch::patience);
    EXPECT_EQ(calls, 1);
    main->advance(TrayPaintWatch::patience * 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(TrayPaintWatchTest, AWatchGoneBeforeItsPatienceCallsNothing) {
    {
        // No class name is given; the watch is destroyed before its patience runs out.
        TrayPaintWatch watch([this] { ++calls; });
    }
    main->advance(TrayPaintWatch::patience * 2);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace lumaret
