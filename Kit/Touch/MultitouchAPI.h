#pragma once

#include "Kit/Touch/MultitouchLibrary.h"
#include "Platform/Multitouch/Multitouch.h"

#include <functional>
#include <optional>

namespace lumaret {

// The entry points of the multitouch library, looked up by name once per
// process. All but `registerCallback` and `start` may be missing.
class MultitouchAPI final {
public:
    MTDeviceCreateListFunction createList = nullptr;                   // MTDeviceCreateList
    MTDeviceCreateDefaultFunction createDefault = nullptr;             // MTDeviceCreateDefault
    MTRegisterContactFrameCallbackFunction registerCallback = nullptr; // ("register" is taken)
    MTUnregisterContactFrameCallbackFunction unregister = nullptr;
    MTDeviceStartFunction start = nullptr;
    MTDeviceStopFunction stop = nullptr;
    MTDeviceIsBuiltInFunction isBuiltIn = nullptr;
    MTDeviceGetSensorSurfaceDimensionsFunction surfaceDimensions = nullptr;
    MTDeviceGetDeviceIDFunction deviceID = nullptr;
    MTDeviceGetFamilyIDFunction familyID = nullptr;

    // What a device list of C needs: its length, its elements and its release;
    // and the release of a device that MTDeviceCreateDefault gave.
    MTDeviceListGetCountFunction listCount = nullptr;
    MTDeviceListGetDeviceFunction listDevice = nullptr;
    MTDeviceListReleaseFunction listRelease = nullptr;
    MTDeviceReleaseFunction deviceRelease = nullptr;
    // The touchpads a list found but could not open.
    MTDeviceListGetRefusedCountFunction listRefusedCount = nullptr;
    MTDeviceListGetRefusedNodeFunction listRefusedNode = nullptr;

    // Notifications of multitouch devices arriving and leaving.
    MTNotificationPortCreateFunction notificationPortCreate = nullptr;
    MTNotificationPortGetFileDescriptorFunction notificationPortFileDescriptor = nullptr;
    MTNotificationPortDrainFunction notificationPortDrain = nullptr;
    MTNotificationPortReleaseFunction notificationPortRelease = nullptr;

    // The entry points of the library of this installation; nullptr when it
    // cannot be used. Loaded on first use; a failed load is not repeated.
    static const MultitouchAPI* shared();

    // Builds the table from a symbol lookup: nothing when MTRegisterContactFrameCallback
    // or MTDeviceStart is missing, or both ways of finding devices are.
    static std::optional<MultitouchAPI> fromSymbols(const SymbolLookup& lookup);
    // Opens the library at `path` and builds the table from it.
    static std::optional<MultitouchAPI> load(const char* path);

    // Test entry points: shared() gives `api` (nothing: the library is unusable)
    // until restoreSharedForTesting(). Earlier tables stay valid for threads
    // still using them.
    static void setSharedForTesting(std::optional<MultitouchAPI> api);
    static void restoreSharedForTesting();
};

} // namespace lumaret
