/*
 * Sizes a pop-up button to a row's proposed width: the width is rounded to whole pixels and paired
 * with a height kept per control size, read from the first such button's size hint and reused
 * after.
 */
#include "App/UI/Settings/Menus/PopUpMetrics.h"

#include "App/UI/Settings/Menus/PopUpButton.h"

#include <cmath>
#include <map>

namespace lumaret {

namespace {

std::map<unsigned, int>& heights() {
    static std::map<unsigned, int> measured;
    return measured;
}

} // namespace

// A missing, NaN, infinite, zero or negative width yields nothing; a width of 120.6 becomes 121
// pixels.
std::optional<QSize> PopUpMetrics::size(const Proposal& proposal, const PopUpButton& button) {
    if (!proposal.width || !std::isfinite(*proposal.width) || !(*proposal.width > 0))
        return std::nullopt;
    const auto key = static_cast<unsigned>(button.controlSize());
    auto& measured = heights();
    auto found = measured.find(key);
    if (found == measured.end())
        found = measured.emplace(key, button.sizeHint().height()).first;
    return QSize(static_cast<int>(std::lround(*proposal.width)), found->second);
}

void PopUpMetrics::fit(PopUpButton& button, const Proposal& proposal) {
    if (const auto fitted = size(proposal, button))
        button.setFixedSize(*fitted);
}

std::size_t PopUpMetrics::measuredCount() {
    return heights().size();
}

} // namespace lumaret
