#include "Kit/Distribution/LoginConsent.h"

namespace lumaret {

LoginConsent::Decision LoginConsent::firstLaunch(bool quorvel, bool decided, bool inApplications,
                                                 bool alreadyOn) {
    // A copy run from anywhere else (a download folder, a disk image) must not
    // register itself; it may be moved into place later.
    if (decided || alreadyOn || !inApplications)
        return Decision::none;
    return quorvel ? Decision::ask : Decision::enable;
}

} // namespace lumaret
