#pragma once
// The graphics device front end: the active device and its state. The
// active device is the installed driver (GrDevice.h), or the null device once
// the device object is created without one; until then none is active.

#include "Core/Basics/Types.h"

// Whether an active graphics device exists.
bool GrDeviceIsAvailable();

// Submits the active device's pending state changes; 0 when there is no
// active device or the submission fails.
int GrFlushState();

// Submits pending device state, then minimises the device window. Asserts
// that a device is active.
void GrMinimizeWindow();

// Selects a display mode of the active device. Asserts that a device is
// active.
void GrSetMode(uint32_t mode);

// A metric of the current device mode; 0 when absent. Until a device
// driver reports them, metrics are the values configured with
// GrConfigureMetric.
uint32_t GrGetMetric(uint32_t metric);
void GrConfigureMetric(uint32_t metric, uint32_t value);

// Asks the driver for the adapter's description: (adapter 0, mode 0, count
// 0, null, out value, out video memory in bytes). Non-zero on success; the
// outputs are 0 on failure. Until a device driver answers, the answer is the
// one configured with GrConfigureAdapter (by default a failure).
int GrQueryAdapter(uint32_t adapter, uint32_t mode, uint32_t count, const void* reserved, uint32_t* value,
                   uint64_t* videoMemoryBytes);
void GrConfigureAdapter(int succeeds, uint32_t value, uint64_t videoMemoryBytes);

// Total video memory in bytes, 0 when it cannot be told. Until a device
// driver reports it, the amount configured with GrConfigureAdapter.
uint64_t GrGetVideoMemory();
