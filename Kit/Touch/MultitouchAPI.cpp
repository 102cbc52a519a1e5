/*
 * Builds a table of multitouch entry points by looking them up by name, and serves one
 * process-wide copy through shared(). fromSymbols fills the table from any lookup, and load
 * supplies the lookup of an opened library. shared() loads the library once, but a table installed
 * by setSharedForTesting takes precedence until restoreSharedForTesting. Installed tables are
 * never freed, so a pointer that shared() returned stays valid.
 */
#include "Kit/Touch/MultitouchAPI.h"

#include "Kit/Touch/MultitouchLibrary.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace lumaret {

namespace {

// Casts the untyped address from the lookup to the entry point's function pointer type; a missing
// name leaves the pointer null.
template <class Function> void find(const SymbolLookup& lookup, const char* name, Function& out) {
    out = reinterpret_cast<Function>(lookup(name));
}

// A table installed by a test; kept for the life of the process, as a
// reader thread may still hold it.
struct Installed {
    std::optional<MultitouchAPI> api;
};

// Read by shared() without the mutex, so a reader sees either no test table or a complete one.
std::atomic<const Installed*> installedForTesting{nullptr};

// Serializes only the additions to the deque of installed tables.
std::mutex installedMutex;
std::deque<std::unique_ptr<Installed>>& installedTables() {
    static std::deque<std::unique_ptr<Installed>> tables;
    return tables;
}

} // namespace

std::optional<MultitouchAPI> MultitouchAPI::fromSymbols(const SymbolLookup& lookup) {
    MultitouchAPI api;
    find(lookup, "MTRegisterContactFrameCallback", api.registerCallback);
    find(lookup, "MTDeviceStart", api.start);
    // The monitor calls these two without null checks, so a table that lacks either is refused
    // before anything else is looked up.
    if (api.registerCallback == nullptr || api.start == nullptr)
        return std::nullopt;
    find(lookup, "MTDeviceCreateList", api.createList);
    find(lookup, "MTDeviceCreateDefault", api.createDefault);
    find(lookup, "MTUnregisterContactFrameCallback", api.unregister);
    find(lookup, "MTDeviceStop", api.stop);
    find(lookup, "MTDeviceIsBuiltIn", api.isBuiltIn);
    find(lookup, "MTDeviceGetSensorSurfaceDimensions", api.surfaceDimensions);
    find(lookup, "MTDeviceGetDeviceID", api.deviceID);
    find(lookup, "MTDeviceGetFamilyID", api.familyID);
    // A table needs at least one way to find devices: the device list or the single default
    // device.
    if (api.createList == nullptr && api.createDefault == nullptr)
        return std::nullopt;
    find(lookup, "MTDeviceListGetCount", api.listCount);
    find(lookup, "MTDeviceListGetDevice", api.listDevice);
    find(lookup, "MTDeviceListRelease", api.listRelease);
    find(lookup, "MTDeviceRelease", api.deviceRelease);
    find(lookup, "MTDeviceListGetRefusedCount", api.listRefusedCount);
    find(lookup, "MTDeviceListGetRefusedNode", api.listRefusedNode);
    find(lookup, "MTNotificationPortCreate", api.notificationPortCreate);
    find(lookup, "MTNotificationPortGetFileDescriptor", api.notificationPortFileDescriptor);
    find(lookup, "MTNotificationPortDrain", api.notificationPortDrain);
    find(lookup, "MTNotificationPortRelease", api.notificationPortRelease);
    return api;
}

std::optional<MultitouchAPI> MultitouchAPI::load(const char* path) {
    void* handle = openMultitouchLibrary(path);
    if (handle == nullptr)
        return std::nullopt;
    return fromSymbols(symbolsOf(handle));
}

const MultitouchAPI* MultitouchAPI::shared() {
    // A test table that holds nothing reports the library as unusable rather than falling back to
    // the real library.
    if (const Installed* installed = installedForTesting.load())
        return installed->api ? &*installed->api : nullptr;
    // A function-local static is initialized once even with concurrent first callers, so the
    // library is opened once and a failed load stays failed.
    static const std::optional<MultitouchAPI> api = load(multitouchLibraryPath());
    return api ? &*api : nullptr;
}

void MultitouchAPI::setSharedForTesting(std::optional<MultitouchAPI> api) {
    auto installed = std::make_unique<Installed>(Installed{api});
    std::lock_guard lock(installedMutex);
    // The Installed object lives on the heap and is never removed from the deque, so its address
    // stays valid however the deque grows.
    installedForTesting.store(installed.get());
    installedTables().push_back(std::move(installed));
}

void MultitouchAPI::restoreSharedForTesting() {
    // Earlier tables stay in the deque, so a thread still holding a pointer from shared() keeps a
    // valid table.
    installedForTesting.store(nullptr);
}

} // namespace lumaret
