/*
 * Drives the Apps settings page end to end against desktop entries written into a scratch folder.
 * The fixture writes three entries, one hidden with NoDisplay=true, installs a desktop application
 * directory over them and a fake active application, then builds and shows the page. Tests work
 * the picker menu, the modal chooser, the edge pop-ups and the running-applications menu, then
 * check the stored settings, the settings file and the navigation state. The chooser is answered
 * through whenModal, a handler registered before the menu choice opens the dialog. Pure helpers
 * such as AppChooser::shown, AppChooser::beside and AppIconImage are tested without the fixture.
 */
#include "App/System/AppInfo.h"
#include "App/UI/Panel/Pages/PanelSwitch.h"
#include "App/UI/Panel/PanelView/WrappedText.h"
#include "App/UI/Settings/AppsPage/AppChooser.h"
#include "App/UI/Settings/AppsPage/AppIconImage.h"
#include "App/UI/Settings/AppsPage/AppsPage.h"
#include "App/UI/Settings/AppsPage/AppsPagePicker.h"
#include "App/UI/Settings/Components/EdgeChip.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "Platform/Desktop/ApplicationDirectory.h"
#include "Platform/Desktop/DesktopApplicationDirectory.h"
#include "Platform/Desktop/FakeActiveApplication.h"

#include "tests/App/Pages/PageFixture.h"
#include "tests/Support/BlockingGuard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace lumaret {
namespace {

using testing::PageFixture;
using testing::ScopedEnvironment;

class AppsPageTest : public PageFixture {
protected:
    // Entries go under data/applications, where dataHome points XDG_DATA_HOME. The Mail entry's
    // Icon is an absolute path to the red 16×16 PNG saved below, which a later test reads back
    // pixel by pixel. The Editor entry has no Icon line at all.
    void SetUp() override {
        PageFixture::SetUp();
        editor = folder.write("data/applications/org.example.Editor.desktop",
                              "[Desktop Entry]\nType=Application\nName=Editor\n");
        folder.write("data/applications/org.example.Mail.desktop",
                     "[Desktop Entry]\nType=Application\nName=mail\nIcon=" + (folder / "mail.png") +
                         "\n");
        folder.write("data/applications/org.example.Helper.desktop",
                     "[Desktop Entry]\nType=Application\nName=Helper\nNoDisplay=true\n");
        QImage mail(16, 16, QImage::Format_ARGB32);
        mail.fill(Qt::red);
        mail.save(QString::fromStdString(folder / "mail.png"));
        // The directory, the active application and the AppInfo reset all come before AppsPage is
        // constructed, so the page is built with them in place.
        ApplicationDirectory::install(
            std::make_shared<DesktopApplicationDirectory>(DesktopEntries({folder / "data"})));
        active = std::make_shared<FakeActiveApplication>();
        ActiveApplication::install(active);
        AppInfo::resetForTesting();
        page = std::make_unique<AppsPage>(prefs, nav);
        show(page.get());
    }
    // The page is destroyed first, while the installed services still exist. The services are then
    // uninstalled and AppInfo reset, so the next test starts with nothing installed.
    void TearDown() override {
        page.reset();
        ActiveApplication::install(nullptr);
        ApplicationDirectory::install(nullptr);
        AppInfo::resetForTesting();
        PageFixture::TearDown();
    }

    // "Add App…", then, in the chooser, `answer`.
    void throughTheChooser(const std::function<void(AppChooser*)>& answer) {
        // An ASSERT inside the handler only returns from the lambda. In that case answered stays
        // false, and the qWaitFor assertion below fails after its timeout instead of hanging. The
        // final processEvents lets the page apply whatever the chooser did before the test
        // inspects it.
        bool answered = false;
        whenModal([&](QWidget* modal) {
            auto* chooser = qobject_cast<AppChooser*>(modal);
            ASSERT_NE(chooser, nullptr);
            answer(chooser);
            answered = true;
        });
        choose(page->picker()->button(), "Add App…");
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
        QApplication::processEvents();
    }
    // Only Editor holds "edi", so the filtered list has exactly one row.
    void addThroughTheDialog() {
        throughTheChooser([](AppChooser* chooser) {
            QTest::keyClicks(chooser->filterField(), "edi");
            ASSERT_EQ(chooser->list()->count(), 1);
            EXPECT_EQ(chooser->list()->item(0)->text(), "Editor");
            click(chooser->addButton());
        });
    }

    // Default member initialisers run when the fixture is constructed, before SetUp, so both
    // environment variables are already set when the directory and page are created.
    ScopedEnvironment dataHome{"XDG_DATA_HOME", (folder / "data").c_str()};
    // None of this machine's own applications.
    ScopedEnvironment dataDirs{"XDG_DATA_DIRS", (folder / "none").c_str()};
    std::string editor;
    std::shared_ptr<FakeActiveApplication> active;
    std::unique_ptr<AppsPage> page;
};

TEST_F(AppsPageTest, TheFirstVisitShowsTheFirstPresetOff) {
    EXPECT_EQ(page->rule().name, "VLC");
    EXPECT_FALSE(page->useSwitch()->isOn());
    EXPECT_DOUBLE_EQ(
        static_cast<QGraphicsOpacityEffect*>(page->edgeBlock()->graphicsEffect())->opacity(), 0.55);
    EXPECT_EQ(page->popUp(Edge::bottom)->title(), "Scrub video");
    EXPECT_EQ(page->popUp(Edge::left)->title(), "As usual");
    EXPECT_FALSE(page->lastButton()->isEnabled());

    choose(page->popUp(Edge::left), "Off");
    EXPECT_EQ(page->rule().edges.at(Edge::left), SlideAction::none);
    EXPECT_FALSE(page->chip(Edge::left)->assigned());
    EXPECT_TRUE(page->lastButton()->isEnabled());
    click(page->lastButton());
    EXPECT_TRUE(prefs.settings().appRules.empty());
    EXPECT_EQ(page->rule().name, "VLC");
}

// Adding the same app a second time must change neither the rule list nor the settings file on
// disk, compared as a whole string through settingsFile.
TEST_F(AppsPageTest, AnEntryAddedThroughThePickerIsStoredOnceNotTwice) {
    addThroughTheDialog();
    ASSERT_EQ(prefs.settings().appRules.size(), 1u);
    EXPECT_EQ(prefs.settings().appRules[0], (AppRule{"org.example.Editor", "Editor", true, {}}));
    EXPECT_EQ(nav.app(), "org.example.Editor");
    EXPECT_EQ(page->rule().name, "Editor");
    EXPECT_EQ(page->picker()->button()->title(), "Editor");
    const std::string once = settingsFile();

    addThroughTheDialog();
    EXPECT_EQ(prefs.settings().appRules.size(), 1u);
    EXPECT_EQ(settingsFile(), once);

    // A rule the user added is removed, and the page falls back to the first rule.
    click(page->lastButton());
    EXPECT_TRUE(prefs.settings().appRules.empty());
    EXPECT_EQ(nav.app(), std::nullopt);
    EXPECT_EQ(page->rule().name, "VLC");
}

// Ink of `widget` drawn alone on a transparent image: the sum of its alpha.
double inkOf(QWidget& widget, double dpr) {
    // The image is dpr times the widget's logical size. Only children are drawn, with no window
    // background, so the alpha counts just the text's ink.
    QImage image((QSizeF(widget.size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixelColor(x, y).alphaF();
    // Dividing by dpr² returns ink per logical pixel, so renders at different ratios compare. For
    // example, a 10×10 widget at dpr 2 renders 20×20 pixels, and a full alpha sum of 400 becomes
    // 100.
    return ink / (dpr * dpr);
}

// The fault: "Usually keyboard l…", cut beside the pop-up.
TEST_F(AppsPageTest, TheUsualActionOfAnEdgeIsShownWhole) {
    // The expected text depends on the default layout putting keyboard light on the top edge.
    ASSERT_EQ(prefs.settings().layout.edges.at(Edge::top), SlideAction::keyboard);
    WrappedText* usually = page->usually(Edge::top);
    ASSERT_EQ(usually->text(), "Usually keyboard light");
    // Inside its row, as tall as its lines need at its width.
    const QRect shown(usually->mapTo(page.get(), QPoint(0, 0)), usually->size());
    EXPECT_TRUE(page->rect().contains(shown));
    EXPECT_GE(usually->height(), usually->heightForWidth(usually->width()));
    EXPECT_LE(shown.right(), page->popUp(Edge::top)->mapTo(page.get(), QPoint(0, 0)).x());
    // Every glyph drawn: as much ink as the line has on one unbounded line.
    WrappedText whole(usually->text(), usually->font(), usually->ink());
    whole.resize(whole.naturalWidth() + 4, whole.heightForWidth(whole.naturalWidth() + 4));
    for (const double dpr : {1.0, 1.5, 2.0}) {
        const double drawn = inkOf(*usually, dpr);
        const double full = inkOf(whole, dpr);
        // The 6% tolerance allows for small antialiasing differences between the wrapped layout
        // and the single-line one.
        EXPECT_NEAR(drawn, full, 0.06 * full) << "at dpr " << dpr;
    }
}

// The fault: Return pressed the first button, Cancel, and added nothing.
TEST_F(AppsPageTest, ReturnInTheChooserAddsTheSelectedAppAndEscAddsNothing) {
    // Esc in the filter field closes the chooser without adding anything. The first check requires
    // Add to be the default button, the one Return presses.
    throughTheChooser([](AppChooser* chooser) {
        EXPECT_TRUE(chooser->addButton()->isDefault());
        QTest::keyClick(chooser->filterField(), Qt::Key_Escape);
    });
    EXPECT_TRUE(prefs.settings().appRules.empty());

    // "mai" leaves only the mail row, and Return in the filter field adds it.
    throughTheChooser([](AppChooser* chooser) {
        QTest::keyClicks(chooser->filterField(), "mai");
        QTest::keyClick(chooser->filterField(), Qt::Key_Return);
    });
    ASSERT_EQ(prefs.settings().appRules.size(), 1u);
    EXPECT_EQ(prefs.settings().appRules[0].bundleID, "org.example.Mail");

    // From the list, after moving the selection with the arrows.
    throughTheChooser([](AppChooser* chooser) {
        // Down then Up leaves the selection back on the first row, and Return from the list adds
        // it. The navigation check below shows that row is Editor.
        chooser->list()->setFocus();
        QTest::keyClick(chooser->list(), Qt::Key_Down);
        QTest::keyClick(chooser->list(), Qt::Key_Up);
        QTest::keyClick(chooser->list(), Qt::Key_Return);
    });
    ASSERT_EQ(prefs.settings().appRules.size(), 2u);
    EXPECT_EQ(nav.app(), "org.example.Editor");
}

TEST_F(AppsPageTest, TheChooserListsTheMenusAppsByNameAndIconAndCancelKeepsTheLabel) {
    // Every app of the picker shows an icon where its check box was.
    for (QAction* item : page->picker()->button()->menu()->actions()) {
        if (item->isCheckable()) {
            EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
        }
    }
    // The title is captured so it can be compared after the chooser is dismissed with reject.
    const QString before = page->picker()->button()->title();
    throughTheChooser([](AppChooser* chooser) {
        EXPECT_EQ(chooser->windowTitle(), "Add App");
        // Helper carries NoDisplay=true, so only Editor and mail remain.
        ASSERT_EQ(chooser->list()->count(), 2) << "an entry kept out of the menus is not offered";
        EXPECT_EQ(chooser->list()->item(0)->text(), "Editor");
        EXPECT_EQ(chooser->list()->item(1)->text(), "mail") << "sorted ignoring case";
        // Row 1 is mail, whose Icon path points at the red PNG from SetUp, so its centre pixel (8,
        // 8) must be red.
        const QImage icon = chooser->list()->item(1)->icon().pixmap(16, 16).toImage();
        EXPECT_EQ(icon.pixelColor(8, 8), QColor(Qt::red)) << "the entry's own icon file";
        EXPECT_FALSE(chooser->list()->item(0)->icon().isNull()) << "a stand-in for a missing icon";
        // A filter matching nothing empties the list and disables Add.
        QTest::keyClicks(chooser->filterField(), "zzz");
        EXPECT_EQ(chooser->list()->count(), 0);
        EXPECT_FALSE(chooser->addButton()->isEnabled());
        chooser->reject();
    });
    EXPECT_TRUE(prefs.settings().appRules.empty());
    EXPECT_EQ(page->picker()->button()->title(), before);
}

// Return takes the first row: what the user typed comes first, not the
// first name in order that holds it.
TEST(AppChooserFilter, TheNameTypedComesFirstThenNamesThatStartWithItThenWords) {
    // The cases pin the order: an exact name match ignoring case comes first, then names that
    // start with the text, then names where a later word starts with it, then any other names that
    // contain it. For "  CODE " that gives Code, Codecs, Visual Studio Code, then Barcode Reader
    // and Unicode Map. Surrounding spaces are trimmed, and an empty filter lists every name sorted
    // ignoring case.
    std::vector<DesktopEntries::Installed> apps;
    for (const char* name : {"UXTerm", "XTerm", "Barcode Reader", "Code", "Visual Studio Code",
                             "Codecs", "xterm-256", "Unicode Map", "Mail"}) {
        DesktopEntries::Installed app;
        app.id = std::string(name) + ".desktop";
        app.entry.name = name;
        apps.push_back(app);
    }
    const struct {
        const char* typed;
        std::vector<std::string> names;
    } cases[] = {
        {"xterm", {"XTerm", "xterm-256", "UXTerm"}},
        {"  CODE ", {"Code", "Codecs", "Visual Studio Code", "Barcode Reader", "Unicode Map"}},
        {"term", {"UXTerm", "XTerm", "xterm-256"}},
        {"map", {"Unicode Map"}},
        {"zzz", {}},
        {"",
         {"Barcode Reader", "Code", "Codecs", "Mail", "Unicode Map", "UXTerm", "Visual Studio Code",
          "XTerm", "xterm-256"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> names;
        for (const auto& app : AppChooser::shown(apps, QString::fromUtf8(c.typed)))
            names.push_back(app.entry.name);
        EXPECT_EQ(names, c.names) << "typed \"" << c.typed << "\"";
    }
}

TEST(AppChooserPlace, BesideThePanelInsideTheScreen) {
    // The first expectation fixes the size at 300×380 with an 8-pixel gap. A panel at x 932 puts
    // the chooser at 932 − 8 − 300 = 624, top-aligned at y 31. A panel at x 8 has no room on its
    // left, so the chooser goes right, at 8 + 340 + 8 = 356. A panel top at 600 would end the
    // chooser at 979, so it is moved up to end on row 799, the screen's last.
    const QRect screen(0, 0, 1280, 800);
    const QSize size(AppChooser::width, AppChooser::height);
    // Left of a panel at the top right, top-aligned.
    EXPECT_EQ(AppChooser::beside(QRect(932, 31, 340, 727), screen, size),
              QRect(932 - 8 - 300, 31, 300, 380));
    // Right of a panel at the left edge.
    EXPECT_EQ(AppChooser::beside(QRect(8, 31, 340, 727), screen, size).left(), 8 + 340 + 8);
    // Never below the screen.
    EXPECT_EQ(AppChooser::beside(QRect(932, 600, 340, 200), screen, size).bottom(), 799);
}

TEST(AppIconImage, OnlySmallRegularFilesAreRead) {
    testing::ScratchFolder folder;
    const std::string fifo = folder / "icon.fifo";
    // Opening a FIFO for reading blocks until a writer appears, so this read goes through
    // runUnblocked; the image must come back null.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(runUnblocked(fifo, [&] {
                    return AppIconImage::image(QString::fromStdString(fifo));
                }).isNull());
    EXPECT_TRUE(AppIconImage::image("/dev/zero").isNull()) << "a device, not a file";
    const std::string big = folder / "big.png";
    // truncate grows an empty file to one byte past largestFile, and a file that large must not be
    // read.
    ASSERT_EQ(::truncate(folder.write("big.png", "").c_str(), AppIconImage::largestFile + 1), 0);
    EXPECT_TRUE(AppIconImage::image(QString::fromStdString(big)).isNull());
    QImage small(4, 4, QImage::Format_ARGB32);
    small.fill(Qt::blue);
    ASSERT_TRUE(small.save(QString::fromStdString(folder / "small.png")));
    EXPECT_EQ(AppIconImage::image(QString::fromStdString(folder / "small.png")).pixelColor(1, 1),
              QColor(Qt::blue));
    // A FIFO named by a desktop entry still gets an icon: the stand-in.
    EXPECT_FALSE(AppIconImage::icon({fifo}).isNull());
}

// With nothing running the menu holds only None. Of Editor and xterm, only Editor has a desktop
// entry in the scratch folder, and only it is offered. Triggering it makes it the shown rule,
// enabled, and refilling then drops it because it now has a rule.
TEST_F(AppsPageTest, RunningApplicationsWithoutARuleAreOffered) {
    page->picker()->fillRunning();
    auto titles = [&] {
        QStringList out;
        for (QAction* item : page->picker()->runningMenu()->actions())
            out << item->text();
        return out;
    };
    EXPECT_EQ(titles(), QStringList{"None"});

    active->running = {"org.example.Editor", "xterm"};
    AppInfo::resetForTesting();
    page->picker()->fillRunning();
    EXPECT_EQ(titles(), QStringList{"Editor"});
    page->picker()->runningMenu()->actions().front()->trigger();
    EXPECT_EQ(page->rule().bundleID, "org.example.Editor");
    EXPECT_TRUE(page->rule().enabled);
    page->picker()->fillRunning();
    EXPECT_EQ(titles(), QStringList{"None"});
}

// The name holds a tab, an escaped UTF-8 sequence and 5000 w's. The expected prefix shows the tab
// turned into a space and the sequence into U+FFFD. No control or format character may remain, and
// the text is cut to widestRunningName pixels in the menu's font, with the menu less than twice
// that wide.
TEST_F(AppsPageTest, RunningApplicationNamesShowOnOneLineWithinTheMenusWidth) {
    folder.write("data/applications/org.example.Long.desktop",
                 "[Desktop Entry]\nType=Application\nName=Tab\tbed \xE2\x80\xAEreversed " +
                     std::string(5000, 'w') + "\n");
    active->running = {"org.example.Long"};
    AppInfo::resetForTesting();
    page->picker()->fillRunning();
    const QList<QAction*> items = page->picker()->runningMenu()->actions();
    ASSERT_EQ(items.size(), 1);
    const QString shown = items.front()->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Tab bed \uFFFDreversed"))) << shown.toStdString();
    for (const QChar c : shown)
        EXPECT_FALSE(c.category() == QChar::Other_Control || c.category() == QChar::Other_Format);
    EXPECT_LE(QFontMetrics(page->picker()->runningMenu()->font()).horizontalAdvance(shown),
              AppPicker::widestRunningName);
    EXPECT_LT(page->picker()->runningMenu()->sizeHint().width(), 2 * AppPicker::widestRunningName);
}

} // namespace
} // namespace lumaret
