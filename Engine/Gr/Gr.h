#pragma once
// The graphics device front end: the active device and its state.
// Until a device driver is built, no device is ever active.

#include "Core/Basics/Types.h"

// Whether an active graphics device exists.
bool GrDeviceIsAvailable();

// Submits the active device's pending state changes; 0 when there is no
// active device or the submission fails.
int GrFlushState();

// Submits pending device state, then minimises the device window.
void GrMinimizeWindow();

// Selects a display mode of the active device.
void GrSetMode(uint32_t mode);
