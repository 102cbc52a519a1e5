#pragma once

#include "App/Accessibility.h"
#include "App/Preferences.h"
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Settings/Menus/PopUpButton.h"
#include "Platform/Defaults/JsonFileDefaults.h"

#include "tests/Platform/Process/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace lumaret::testing {

// A page over a preferences holder that saves into a real defaults file, and
// a navigation model of its own. Real clicks reach the widgets through QTest.
class PageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Accessibility::setTrustCheck([this] { return trusted; });
    }
    void TearDown() override { Accessibility::setTrustCheck(nullptr); }

    std::string settingsFile() const {
        std::ifstream in(folder / "defaults.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Shows `page` in a window of the panel's page width.
    void show(QWidget* page) {
        page->setFixedWidth(316);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    }

    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    // Opens the pop-up with a real click and clicks the item titled `title`.
    static void choose(PopUpButton* button, const QString& title) {
        click(button);
        QMenu* menu = button->menu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        QAction* item = nullptr;
        for (QAction* each : menu->actions())
            if (each->text().remove(QLatin1Char('&')) == title)
                item = each;
        ASSERT_NE(item, nullptr) << title.toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        QApplication::processEvents();
    }

    // Renders `widget` at a device pixel ratio, and reads the colour at a widget point.
    static QImage render(QWidget& widget, double dpr) {
        QImage image((QSizeF(widget.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::white);
        widget.render(&image);
        return image;
    }
    static QColor at(const QImage& image, QPointF point) {
        const double dpr = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(point.x() * dpr),
                                static_cast<int>(point.y() * dpr));
    }

    // Runs `answer` on the next modal window that comes up.
    static void whenModal(std::function<void(QWidget*)> answer) {
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, answer] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                timer->stop();
                timer->deleteLater();
                answer(modal);
            }
        });
        timer->start();
    }

    bool trusted = true;
    ScratchFolder folder;
    JsonFileDefaults defaults{folder.path() / "defaults.json"};
    int applied = 0;
    Preferences prefs{defaults, true, [this](const LumaretSettings&) {
                          ++applied;
                      }};
    PanelNav nav;
};

} // namespace lumaret::testing
