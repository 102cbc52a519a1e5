#pragma once

namespace lumaret {

// How a later launch's request brings the panel forward: whether a shown
// panel is mapped anew at once, and whether one still not active a moment
// after is mapped anew then. A window mapped anew is what display servers
// put on top and activate without any token or time; the panel under a tray
// icon is left as it always was (it closes once it loses the activation).
struct PanelReopen {
    // What is known when the request comes, or when it is looked at again.
    struct Facts {
        bool visible = false;
        // The framed window of a desktop without a tray.
        bool standalone = false;
        bool modal = false;
        // The application holds the activation.
        bool active = false;
        // The launch handed over an xdg-activation token.
        bool hasToken = false;
        // The display server brings a shown window forward only with a token
        // (on X the launch's time does it).
        bool needsToken = false;
    };

    // Seconds after the request at which a panel that has not been active
    // is mapped anew: a refused token or time has done nothing by then, and
    // the window managers here have answered a good one within a tenth.
    static constexpr double activationCheckDelay = 0.5;
    // Looks within that delay: a panel seen active once came forward, and a
    // click elsewhere right after it must not bring it back.
    static constexpr int activationLooks = 5;

    // Hide the shown panel before showing it: a compositor that guards the
    // focus keeps it behind without a token, and none came.
    static bool showsAnew(const Facts& facts) {
        return leftBehind(facts) && facts.needsToken && !facts.hasToken;
    }
    // Looked at for the last time once `activationCheckDelay` has passed,
    // not active at any look before: the panel was not brought forward, so
    // it is mapped anew as a new window would be.
    static bool fallsBack(const Facts& facts) { return leftBehind(facts); }

private:
    static bool leftBehind(const Facts& facts) {
        return facts.visible && facts.standalone && !facts.modal && !facts.active;
    }
};

} // namespace lumaret
