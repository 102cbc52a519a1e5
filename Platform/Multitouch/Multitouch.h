#pragma once

// The C interface of liblumaret-multitouch.so, the multitouch library that
// LumaretKit opens at run time and uses by symbol name. The Kit includes this
// header only for the types; it never links the library.

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MTDevice* MTDeviceRef;
typedef struct MTDeviceList* MTDeviceListRef;
typedef struct MTActuator* MTActuatorRef;
typedef struct MTServiceList* MTServiceListRef;
typedef struct MTNotificationPort* MTNotificationPortRef;

// Called on the device's reader thread for every contact frame: `count`
// contact records of 96 bytes each, the frame's CLOCK_MONOTONIC time in seconds
// and a running frame number.
typedef int32_t (*MTContactFrameCallback)(MTDeviceRef device, const void* records, int32_t count,
                                          double timestamp, int32_t frame);

// Devices. A list owns its devices: they stay valid until the list is released.
// A device from MTDeviceCreateDefault belongs to the caller.
typedef MTDeviceListRef (*MTDeviceCreateListFunction)(void);
typedef int32_t (*MTDeviceListGetCountFunction)(MTDeviceListRef list);
typedef MTDeviceRef (*MTDeviceListGetDeviceFunction)(MTDeviceListRef list, int32_t index);
typedef void (*MTDeviceListReleaseFunction)(MTDeviceListRef list);
// The touchpads found but not opened while the list was made: how many, and
// each one's node and the errno of opening it (EACCES: not readable by this
// user). The node's text lives as long as the list; null past the end.
typedef int32_t (*MTDeviceListGetRefusedCountFunction)(MTDeviceListRef list);
typedef const char* (*MTDeviceListGetRefusedNodeFunction)(MTDeviceListRef list, int32_t index,
                                                          int32_t* error);
typedef MTDeviceRef (*MTDeviceCreateDefaultFunction)(void);
typedef void (*MTDeviceReleaseFunction)(MTDeviceRef device);

typedef void (*MTRegisterContactFrameCallbackFunction)(MTDeviceRef device,
                                                       MTContactFrameCallback callback);
typedef void (*MTUnregisterContactFrameCallbackFunction)(MTDeviceRef device,
                                                         MTContactFrameCallback callback);
typedef int32_t (*MTDeviceStartFunction)(MTDeviceRef device, int32_t mode);
typedef int32_t (*MTDeviceStopFunction)(MTDeviceRef device);
typedef bool (*MTDeviceIsBuiltInFunction)(MTDeviceRef device);
// Sensor size in hundredths of a millimetre; status 0 on success.
typedef int32_t (*MTDeviceGetSensorSurfaceDimensionsFunction)(MTDeviceRef device, int32_t* width,
                                                              int32_t* height);
typedef int32_t (*MTDeviceGetDeviceIDFunction)(MTDeviceRef device, uint64_t* id);
typedef int32_t (*MTDeviceGetFamilyIDFunction)(MTDeviceRef device, int32_t* family);

// Actuators, by device id. Status 0 is success.
typedef MTActuatorRef (*MTActuatorCreateFromDeviceIDFunction)(uint64_t deviceID);
typedef int32_t (*MTActuatorOpenFunction)(MTActuatorRef actuator);
typedef int32_t (*MTActuatorCloseFunction)(MTActuatorRef actuator);
typedef int32_t (*MTActuatorActuateFunction)(MTActuatorRef actuator, int32_t actuation,
                                             uint32_t unknown, float first, float second);
typedef void (*MTActuatorReleaseFunction)(MTActuatorRef actuator);

// The registry of multitouch services and their properties. A property that is
// absent (or of another kind) has its `has...` flag at 0.
typedef struct MTServiceProperties {
    int32_t hasMultitouchID;
    uint64_t multitouchID;
    int32_t hasActuationSupported;
    int32_t actuationSupported;
    int32_t hasBuiltIn;
    int32_t builtIn;
} MTServiceProperties;

// Null when the registry cannot be queried.
typedef MTServiceListRef (*MTServiceCreateListFunction)(void);
typedef int32_t (*MTServiceListGetCountFunction)(MTServiceListRef list);
// Status 0 when `index` is in the list.
typedef int32_t (*MTServiceListGetPropertiesFunction)(MTServiceListRef list, int32_t index,
                                                      MTServiceProperties* properties);
typedef void (*MTServiceListReleaseFunction)(MTServiceListRef list);

// Arrivals and removals of multitouch devices. The port's descriptor becomes
// readable when notifications are pending; draining takes all of them and
// returns how many were about multitouch devices.
typedef MTNotificationPortRef (*MTNotificationPortCreateFunction)(void);
typedef int (*MTNotificationPortGetFileDescriptorFunction)(MTNotificationPortRef port);
typedef int32_t (*MTNotificationPortDrainFunction)(MTNotificationPortRef port);
typedef void (*MTNotificationPortReleaseFunction)(MTNotificationPortRef port);

// Where the library's own messages go (level 0 info, 1 error); null restores
// standard error. Callable from any thread of the library.
typedef void (*MTLogFunction)(int32_t level, const char* message);
typedef void (*MTSetLogFunctionFunction)(MTLogFunction function);

#ifdef __cplusplus
}
#endif
