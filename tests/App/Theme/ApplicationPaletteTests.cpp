#include "App/UI/Settings/Menus/ActionPopUp.h"
#include "App/UI/Settings/Theme/ApplicationPalette.h"
#include "Platform/Appearance/FakeAppearanceSource.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace lumaret {
namespace {

// Light and dark by the relative luminance of a colour, 0 to 1.
double luminance(const QColor& color) {
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most of the widget is painted in, as drawn in its window: a
// button's face, a menu's body, a window's background.
QColor face(QWidget& widget) {
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    widget.render(&image);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const auto most =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return QColor::fromRgb(most->first);
}

class ApplicationPaletteTest : public ::testing::Test {
protected:
    ~ApplicationPaletteTest() override {
        // The desktop's palette again for the next test: setting the
        // application's palette drops every class's.
        QApplication::setPalette(QApplication::palette());
        QCoreApplication::processEvents();
    }
};

TEST_F(ApplicationPaletteTest, QtsOwnWidgetsFollowTheAppearance) {
    AppearanceOverride appearance({.dark = false});
    // Made before the palette is there: a window that is open already.
    QWidget window;
    window.resize(200, 60);
    auto* restore = new QPushButton(QStringLiteral("Restore…"), &window);
    restore->setGeometry(10, 10, 120, 30);
    PopUpButton* popUp = ActionPopUp<SlideAction>::makeView();
    ActionPopUp<SlideAction>{QStringLiteral("Right edge"), SlideAction::volume, {}, {}, {}, {}}
        .update(*popUp);
    popUp->resize(172, popUp->sizeHint().height());
    QMessageBox alert(QMessageBox::Warning, "Restore defaults?", "Restore defaults?");
    alert.addButton(QStringLiteral("Restore"), QMessageBox::DestructiveRole);
    alert.resize(alert.sizeHint());
    QMenu* menu = popUp->menu();
    ASSERT_NE(menu, nullptr);
    menu->resize(menu->sizeHint());

    ApplicationPalette follower(AppearanceSource::shared());
    struct Probe {
        const char* name;
        QWidget* widget;
    };
    const Probe probes[] = {{"window", &window},
                            {"push button", restore},
                            {"pop-up", popUp},
                            {"menu", menu},
                            {"alert", &alert}};
    for (const Probe& probe : probes)
        EXPECT_GT(luminance(face(*probe.widget)), 0.6)
            << probe.name << " in light " << face(*probe.widget).name().toStdString();

    appearance.set({.dark = true});
    QCoreApplication::processEvents();
    for (const Probe& probe : probes)
        EXPECT_LT(luminance(face(*probe.widget)), 0.06)
            << probe.name << " in dark " << face(*probe.widget).name().toStdString();
    EXPECT_LT(luminance(QToolTip::palette().color(QPalette::ToolTipBase)), 0.06);
    // The item's text and symbol are light on the dark menu.
    EXPECT_GT(luminance(menu->palette().color(QPalette::WindowText)), 0.7);

    appearance.set({.dark = false});
    QCoreApplication::processEvents();
    EXPECT_GT(luminance(face(*popUp)), 0.7) << "a change back to light is followed too";
}

// The style keeps its drawings of a pop-up by the palette's identity: pop-ups
// made anew at each opening of the panel must hand it the same palette, or
// every opening adds drawings to the style's cache.
TEST_F(ApplicationPaletteTest, PopUpsMadeAtEachOpeningHandTheStyleOnePalette) {
    AppearanceOverride appearance({.dark = false});
    ApplicationPalette follower(AppearanceSource::shared());
    const auto styleKey = [] {
        QWidget page;
        PopUpButton* popUp = ActionPopUp<SlideAction>::makeView();
        popUp->setParent(&page);
        page.ensurePolished();
        popUp->ensurePolished();
        QStyleOptionComboBox option;
        popUp->initStyleOption(&option);
        return std::pair(option.palette.cacheKey(), option.palette.color(QPalette::Button));
    };
    const auto first = styleKey();
    EXPECT_EQ(styleKey(), first);

    appearance.set({.dark = true});
    QCoreApplication::processEvents();
    const auto dark = styleKey();
    EXPECT_NE(dark.second, first.second) << "the dark pop-up drawn with the light palette";
    EXPECT_EQ(styleKey(), dark);
}

TEST_F(ApplicationPaletteTest, LinksAndTextReadWellInEveryAppearance) {
    for (const bool dark : {false, true})
        for (const bool increased : {false, true}) {
            const QPalette palette =
                ApplicationPalette::build({.dark = dark, .increasedContrast = increased});
            const QColor window = palette.color(QPalette::Window);
            const double textContrast = contrast(palette.color(QPalette::WindowText), window);
            EXPECT_GE(contrast(palette.color(QPalette::Link), window), 4.5) << dark << increased;
            EXPECT_GE(textContrast, increased ? 15 : 12) << dark << increased;
            EXPECT_GE(contrast(palette.color(QPalette::Disabled, QPalette::ButtonText),
                               palette.color(QPalette::Disabled, QPalette::Button)),
                      2)
                << dark << increased;
            EXPECT_EQ(luminance(window) < 0.2, dark);
        }
}

TEST_F(ApplicationPaletteTest, TheDesktopsPaletteStaysTheApplicationsAndOursComesBackAfterIt) {
    AppearanceOverride appearance({.dark = true});
    const QPalette desktop = QApplication::palette();
    ApplicationPalette follower(AppearanceSource::shared());
    QWidget widget;
    widget.ensurePolished();
    EXPECT_EQ(widget.palette().color(QPalette::Window),
              ApplicationPalette::build({.dark = true}).color(QPalette::Window));
    // Where the appearance source reads the desktop's lightness.
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), desktop.color(QPalette::Window));

    // The desktop changes its palette: Qt drops every class's palette.
    QPalette changed(Qt::darkRed);
    QApplication::setPalette(changed);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), changed.color(QPalette::Window));
    EXPECT_EQ(widget.palette().color(QPalette::Window),
              ApplicationPalette::build({.dark = true}).color(QPalette::Window));
}

} // namespace
} // namespace lumaret
