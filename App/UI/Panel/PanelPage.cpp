/*
 * Gives each panel page its stored name, header title and drill-down symbol, and parses a stored
 * name back into a page. panelPageFromString tries toString on each page in allCases in turn. A
 * name therefore maps back to a page only when it matches one stored name exactly, case included.
 */
#include "App/UI/Panel/PanelPage.h"

namespace lumaret {

std::string_view toString(PanelPage page) {
    switch (page) {
    case PanelPage::main: return "main";
    case PanelPage::apps: return "apps";
    case PanelPage::area: return "area";
    case PanelPage::feel: return "feel";
    case PanelPage::general: return "general";
    case PanelPage::about: return "about";
    }
    // Reached only for a value outside the enum's cases, which falls back to the main page's name.
    return "main";
}

std::optional<PanelPage> panelPageFromString(std::string_view name) {
    // A linear search over the six pages; the first exact match wins, and any other name gives
    // nullopt.
    for (const PanelPage page : PanelPages::allCases) {
        if (toString(page) == name)
            return page;
    }
    return std::nullopt;
}

std::string_view PanelPages::title(PanelPage page) {
    switch (page) {
    case PanelPage::main: return "Lumaret";
    case PanelPage::apps: return "App edges";
    case PanelPage::area: return "Active area";
    case PanelPage::feel: return "Feel";
    case PanelPage::general: return "General";
    case PanelPage::about: return "About Lumaret";
    }
    // Like toString, this falls back to the main page's text for a value that is no case.
    return "Lumaret";
}

std::string_view PanelPages::symbol(PanelPage page) {
    switch (page) {
    case PanelPage::main: return "rectangle.rightthird.inset.filled";
    case PanelPage::apps: return "square.grid.2x2";
    case PanelPage::area: return "rectangle.dashed";
    case PanelPage::feel: return "slider.horizontal.3";
    case PanelPage::general: return "gearshape";
    case PanelPage::about: return "info.circle";
    }
    return "";
}

} // namespace lumaret
