#pragma once

namespace lumaret {

// Whether a launch registers the application as a login item.
struct LoginConsent {
    enum class Decision {
        none,   // do nothing
        enable, // register the login item
        ask     // ask the user before registering
    };

    // `quorvel`: the store edition, which asks instead of enabling. `decided`:
    // the first-launch step was already done. `inApplications`: the application
    // runs from its installed directory (the caller decides which that is).
    // `alreadyOn`: the login item is already enabled.
    static Decision firstLaunch(bool quorvel, bool decided, bool inApplications, bool alreadyOn);
};

} // namespace lumaret
