#include "App/System/AppInfo.h"
#include "App/UI/Panel/Pages/PanelSwitch.h"
#include "App/UI/Settings/AppsPage/AppsPage.h"
#include "App/UI/Settings/AppsPage/AppsPagePicker.h"
#include "App/UI/Settings/Components/EdgeChip.h"
#include "App/UI/Settings/Components/ElidedLabel.h"
#include "Platform/Desktop/ApplicationDirectory.h"
#include "Platform/Desktop/DesktopApplicationDirectory.h"
#include "Platform/Desktop/FakeActiveApplication.h"

#include "tests/App/Pages/PageFixture.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QPushButton>

namespace lumaret {
namespace {

using testing::PageFixture;
using testing::ScopedEnvironment;

class AppsPageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        editor = folder.write("data/applications/org.example.Editor.desktop",
                              "[Desktop Entry]\nType=Application\nName=Editor\n");
        ApplicationDirectory::install(
            std::make_shared<DesktopApplicationDirectory>(DesktopEntries({folder / "data"})));
        active = std::make_shared<FakeActiveApplication>();
        ActiveApplication::install(active);
        AppInfo::resetForTesting();
        page = std::make_unique<AppsPage>(prefs, nav);
        show(page.get());
    }
    void TearDown() override {
        page.reset();
        ActiveApplication::install(nullptr);
        ApplicationDirectory::install(nullptr);
        AppInfo::resetForTesting();
        PageFixture::TearDown();
    }

    // "Add App…", then the fixture entry chosen in the file dialog.
    void addThroughTheDialog() {
        bool answered = false;
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(QDir(dialog->directory()).canonicalPath(),
                      QDir(QString::fromStdString(folder / "data/applications")).canonicalPath());
            dialog->selectFile(QString::fromStdString(editor));
            auto* box = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(box, nullptr);
            click(box->button(QDialogButtonBox::Open));
            // The dialog's file list fills in on a thread of its own; a click
            // that comes before it may not take, and the dialog would wait
            // for good.
            if (dialog->isVisible())
                static_cast<QDialog*>(dialog)->accept();
            answered = true;
        });
        choose(page->picker()->button(), "Add App…");
        ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
        QApplication::processEvents();
    }

    ScopedEnvironment dataHome{"XDG_DATA_HOME", (folder / "data").c_str()};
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
