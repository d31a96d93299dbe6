#pragma once
// The graphics device of the client event layer: the layer holds one counted
// reference to it until the client event context is freed.

#include "Core/Basics/Types.h"

class CRefObject;

// Takes a reference to the device, arranges for its release when the event
// context is freed, and proves the device works by submitting its pending
// state; a device that fails that stops the program. Returns the nonzero
// result of the submission.
int EvtGrSetDevice(CRefObject* device);

// Drops the held device. Runs once, when the client event context is freed.
void EvtGrReleaseDevice();

// Test seam: the submission EvtGrSetDevice makes (GrFlushState when null).
void EvtGrSetTestFlush(int (*flush)());
