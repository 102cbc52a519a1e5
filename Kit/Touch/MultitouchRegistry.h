#pragma once

#include "Kit/Touch/MultitouchLibrary.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace lumaret {

// The registry properties of one multitouch service that the actuator reads.
// A property that is absent, or of another kind, is nothing.
struct MultitouchService {
    std::optional<std::uint64_t> multitouchID; // "Multitouch ID"
    std::optional<bool> actuationSupported;    // "ActuationSupported"
    std::optional<bool> builtIn;               // "MT Built-In"

    bool operator==(const MultitouchService&) const = default;
};

// The multitouch services in registry order; nothing when the query fails.
using MultitouchRegistry = std::function<std::optional<std::vector<MultitouchService>>()>;

// The registry of the multitouch library with these entry points; its queries
// fail when the library has none.
MultitouchRegistry multitouchRegistryFrom(const SymbolLookup& lookup);

} // namespace lumaret
