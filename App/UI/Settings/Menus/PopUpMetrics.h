#pragma once

#include <QSize>

#include <optional>

namespace lumaret {

class PopUpButton;

// Sizing shared by the pop-up buttons in the panel's rows: a row that offers a
// finite width gets that width at the height of a pop-up button of the
// button's control size, measured on the first button of that size and kept.
struct PopUpMetrics {
    PopUpMetrics() = delete;

    struct Proposal {
        std::optional<double> width;
        std::optional<double> height;
    };

    // Nothing when the proposal has no finite width above zero: the button's
    // own size hint applies then.
    static std::optional<QSize> size(const Proposal& proposal, const PopUpButton& button);
    // Applies size() to the button as its fixed size, if there is one.
    static void fit(PopUpButton& button, const Proposal& proposal);
    // How many control sizes have a height measured (for tests).
    static std::size_t measuredCount();
};

} // namespace lumaret
