#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace lumaret {

// The pages of the settings panel: the main page and the five it leads to.
// The stored name of a page is its case name.
enum class PanelPage { main, apps, area, feel, general, about };

std::string_view toString(PanelPage page);
// Nothing for a name that is no page.
std::optional<PanelPage> panelPageFromString(std::string_view name);

struct PanelPages {
    PanelPages() = delete;

    static constexpr std::array<PanelPage, 6> allCases{PanelPage::main,  PanelPage::apps,
                                                       PanelPage::area,  PanelPage::feel,
                                                       PanelPage::general, PanelPage::about};
    // Every page but the main one, in case order: one drill-down row each.
    static constexpr std::array<PanelPage, 5> drillDown{PanelPage::apps, PanelPage::area,
                                                        PanelPage::feel, PanelPage::general,
                                                        PanelPage::about};

    // The sub-page header's and the drill-down row's text.
    static std::string_view title(PanelPage page);
    // The drill-down row's symbol.
    static std::string_view symbol(PanelPage page);
};

} // namespace lumaret
