/*
 * Drives haptic ticks through the library's actuator calls, keyed by multitouch device ID. actuate
 * passes the requested device to tryDevice, which calls fire, and on failure calls reset and fire
 * again; a device that still fails goes into missing_. fire opens an actuator once and keeps it in
 * refs_ for later ticks. The registry decides both whether a device may be opened and which device
 * is the fallback default. devicesChanged clears all three caches.
 */
#include "Kit/Touch/TrackpadActuator.h"

#include "Kit/Log.h"
#include "Kit/Touch/MultitouchLibrary.h"

#include <utility>
#include <vector>

namespace lumaret {

namespace {
// Casts the looked-up address to the entry point's type; a missing name gives nullptr.
template <class Function> Function symbol(const SymbolLookup& lookup, const char* name) {
    return reinterpret_cast<Function>(lookup(name));
}

// The actuation call's fixed arguments.
constexpr std::uint32_t actuationOptions = 0;
constexpr float actuationFirst = 0.0f;
constexpr float actuationSecond = 2.0f;
} // namespace

TrackpadActuator::Functions TrackpadActuator::functionsFrom(const SymbolLookup& lookup) {
    Functions functions;
    functions.create =
        symbol<MTActuatorCreateFromDeviceIDFunction>(lookup, "MTActuatorCreateFromDeviceID");
    functions.open = symbol<MTActuatorOpenFunction>(lookup, "MTActuatorOpen");
    functions.close = symbol<MTActuatorCloseFunction>(lookup, "MTActuatorClose");
    functions.actuateFn = symbol<MTActuatorActuateFunction>(lookup, "MTActuatorActuate");
    functions.release = symbol<MTActuatorReleaseFunction>(lookup, "MTActuatorRelease");
    functions.registry = multitouchRegistryFrom(lookup);
    return functions;
}

TrackpadActuator& TrackpadActuator::shared() {
    // Allocated and never deleted, so its destructor does not run at exit and any open actuators
    // are left as they are.
    static TrackpadActuator* const actuator = new TrackpadActuator(
        functionsFrom(symbolsOf(openMultitouchLibrary(multitouchLibraryPath()))));
    return *actuator;
}

TrackpadActuator::TrackpadActuator(Functions functions) : functions_(std::move(functions)) {}

TrackpadActuator::~TrackpadActuator() {
    // reset erases the entry it handles, so the loop ends once every cached actuator has been
    // closed and released.
    while (!refs_.empty())
        reset(refs_.begin()->first);
}

bool TrackpadActuator::isAvailable() const {
    // close and release are optional; without them, actuators are simply not closed or released.
    return functions_.create != nullptr && functions_.open != nullptr &&
           functions_.actuateFn != nullptr;
}

bool TrackpadActuator::canActuateAny(const std::vector<std::uint64_t>& devices) const {
    if (!isAvailable())
        return false;
    for (const std::uint64_t device : devices)
        if (canActuate(device))
            return true;
    return false;
}

bool TrackpadActuator::actuate(std::int32_t actuation, std::optional<std::uint64_t> device) {
    if (!isAvailable())
        return false;
    std::optional<std::uint64_t> tried;
    // A device ID of 0 counts as no device, so only the default is tried.
    if (device && *device != 0) {
        tried = device;
        if (tryDevice(*device, actuation))
            return true;
    }
    const std::optional<std::uint64_t> fallback = defaultDevice();
    // The default is skipped when it is the device just tried, so a refused device is not tried
    // twice in one call.
    if (fallback && fallback != tried)
        return tryDevice(*fallback, actuation);
    return false;
}

void TrackpadActuator::devicesChanged() {
    while (!refs_.empty())
        reset(refs_.begin()->first);
    missing_.clear();
    cachedDefault_.reset();
}

bool TrackpadActuator::tryDevice(std::uint64_t device, std::int32_t actuation) {
    if (missing_.contains(device))
        return false;
    if (fire(device, actuation))
        return true;
    // The cached actuator may have gone stale, so it is closed and a fresh one is opened for a
    // second try.
    reset(device);
    if (fire(device, actuation))
        return true;
    // Refusals are remembered until devicesChanged, so later ticks skip this device without
    // calling into the library.
    missing_.insert(device);
    return false;
}

bool TrackpadActuator::fire(std::uint64_t device, std::int32_t actuation) {
    MTActuatorRef actuator = nullptr;
    if (const auto it = refs_.find(device); it != refs_.end()) {
        actuator = it->second;
    } else {
        // A new actuator is created only for a device that the registry lists as supporting
        // actuation.
        if (functions_.create == nullptr || functions_.open == nullptr || !canActuate(device))
            return false;
        actuator = functions_.create(device);
        if (actuator == nullptr)
            return false;
        if (functions_.open(actuator) != 0) {
            // An actuator that fails to open is released and not cached, so the next attempt
            // creates a new one.
            if (functions_.release != nullptr)
                functions_.release(actuator);
            return false;
        }
        refs_[device] = actuator;
    }
    // A status of 0 counts as a tick; any other value counts as a failure.
    return functions_.actuateFn(actuator, actuation, actuationOptions, actuationFirst,
                                actuationSecond) == 0;
}

void TrackpadActuator::reset(std::uint64_t device) {
    const auto it = refs_.find(device);
    if (it == refs_.end())
        return;
    MTActuatorRef actuator = it->second;
    // The entry is erased before the close and release calls, so refs_ never keeps an actuator
    // that is being torn down.
    refs_.erase(it);
    if (functions_.close != nullptr)
        functions_.close(actuator);
    if (functions_.release != nullptr)
        functions_.release(actuator);
}

bool TrackpadActuator::canActuate(std::uint64_t device) const {
    // The registry is queried afresh on every call, and a failed query means no device can
    // actuate.
    const auto services = functions_.registry ? functions_.registry() : std::nullopt;
    if (!services)
        return false;
    for (const MultitouchService& service : *services)
        if (service.multitouchID == device)
            return service.actuationSupported.value_or(false);
    return false;
}

std::optional<std::uint64_t> TrackpadActuator::defaultDevice() {
    if (!cachedDefault_) {
        std::uint64_t found = 0;
        const auto services = functions_.registry ? functions_.registry() : std::nullopt;
        if (services) {
            std::optional<std::uint64_t> first;
            for (const MultitouchService& service : *services) {
                // Only services that have an ID and support actuation qualify; an absent flag
                // compares unequal to true.
                if (service.actuationSupported != true || !service.multitouchID)
                    continue;
                // A built-in pad wins at once; otherwise the first qualifying service in registry
                // order is kept. For example, external pad 5 followed by built-in pad 9 gives 9,
                // while external 5 followed by external 8 gives 5.
                if (service.builtIn == true) {
                    first = service.multitouchID;
                    break;
                }
                if (!first)
                    first = service.multitouchID;
            }
            found = first.value_or(0);
        }
        // Even a failed or empty query is cached, as 0, so the registry is not read again and the
        // message is logged once until devicesChanged.
        cachedDefault_ = found;
        if (found == 0)
            Log::touch().info(noActuatorMessage);
    }
    if (*cachedDefault_ == 0)
        return std::nullopt;
    return cachedDefault_;
}

} // namespace lumaret
