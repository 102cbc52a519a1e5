/*
 * Holds the process's single instance, a function-local static built on first use.
 */
#include "Platform/Power/WakeEvents.h"

namespace lumaret {

WakeEvents& WakeEvents::shared() {
    static WakeEvents events;
    return events;
}

} // namespace lumaret
