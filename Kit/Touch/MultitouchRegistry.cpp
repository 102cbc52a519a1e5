/*
 * Wraps the library's service-list calls in a function that returns the registry's multitouch
 * services as plain values. The four entry points are looked up once, when the function is made.
 * Every call of the result then creates a fresh list, reads each entry's properties and releases
 * the list.
 */
#include "Kit/Touch/MultitouchRegistry.h"

#include "Platform/Multitouch/Multitouch.h"

namespace lumaret {

MultitouchRegistry multitouchRegistryFrom(const SymbolLookup& lookup) {
    const auto create =
        reinterpret_cast<MTServiceCreateListFunction>(lookup("MTServiceCreateList"));
    const auto count =
        reinterpret_cast<MTServiceListGetCountFunction>(lookup("MTServiceListGetCount"));
    const auto properties =
        reinterpret_cast<MTServiceListGetPropertiesFunction>(lookup("MTServiceListGetProperties"));
    const auto release =
        reinterpret_cast<MTServiceListReleaseFunction>(lookup("MTServiceListRelease"));
    return [=]() -> std::optional<std::vector<MultitouchService>> {
        // Release is optional, but without the other three no query can run, so every call fails.
        if (create == nullptr || count == nullptr || properties == nullptr)
            return std::nullopt;
        MTServiceListRef list = create();
        if (list == nullptr)
            return std::nullopt;
        std::vector<MultitouchService> services;
        const std::int32_t n = count(list);
        for (std::int32_t i = 0; i < n; ++i) {
            MTServiceProperties p{};
            // An entry whose properties cannot be read is skipped rather than failing the query,
            // so the result can be shorter than the count.
            if (properties(list, i, &p) != 0)
                continue;
            MultitouchService service;
            // Each has-flag guards its value, so an absent property stays nothing instead of
            // reading as zero or false.
            if (p.hasMultitouchID != 0)
                service.multitouchID = p.multitouchID;
            if (p.hasActuationSupported != 0)
                service.actuationSupported = p.actuationSupported != 0;
            if (p.hasBuiltIn != 0)
                service.builtIn = p.builtIn != 0;
            services.push_back(service);
        }
        if (release != nullptr)
            release(list);
        return services;
    };
}

} // namespace lumaret
