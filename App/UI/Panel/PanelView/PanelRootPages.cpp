// The table of the panel's pages: which view each page shows.

#include "App/UI/Panel/Pages/AboutPage.h"
#include "App/UI/Panel/Pages/FeelPage.h"
#include "App/UI/Panel/Pages/GeneralPage.h"
#include "App/UI/Panel/Pages/MainPage.h"
#include "App/UI/Panel/PanelView/Footer.h"
#include "App/UI/Panel/PanelView/PanelNav.h"
#include "App/UI/Panel/PanelView/PanelRoot.h"
#include "App/UI/Settings/AppsPage/AppsPage.h"
#include "App/UI/Settings/AreaPage/AreaPage.h"

namespace lumaret {

// Each call builds a new view with no parent, so every opening of the panel gets its own. AppsPage
// and AreaPage also get the navigation model; FeelPage and GeneralPage get only the preferences.
PanelRoot::PageMaker PanelRoot::defaultPages() {
    return [](PanelPage page, Preferences& prefs, PanelNav& nav) -> QWidget* {
        switch (page) {
        case PanelPage::main:
            return new MainPage(prefs, nav);
        // The sub-pages' own content; their frame is the root's.
        case PanelPage::apps:
            return new AppsPage(prefs, nav);
        case PanelPage::area:
            return new AreaPage(prefs, nav);
        case PanelPage::feel:
            return new FeelPage(prefs);
        case PanelPage::general:
            return new GeneralPage(prefs);
        case PanelPage::about:
            return new AboutPage;
        }
        // Reached only when the page holds a value outside the enumeration, and the caller then
        // gets null.
        return nullptr;
    };
}

PanelRoot::FooterMaker PanelRoot::defaultFooters() {
    return [](PanelPage page) -> QWidget* {
        // Only the main page gets a footer; every other page yields null and so has none pinned.
        return page == PanelPage::main ? new Footer : nullptr;
    };
}

} // namespace lumaret
