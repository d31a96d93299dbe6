#pragma once
// The per-thread clock of the client event layer: a real-time stamp in
// 100-nanosecond units and a running count of elapsed milliseconds, set once
// from the layer's time event and advanced by every timer tick.

#include "Core/Basics/Types.h"

// The content of module slot 3 (PROP_SLOT_TIME_EVENT) of a thread's prop
// context.
struct TimeEventContext {
    uint64_t realTime;   // FILETIME-style count of 100 ns units; 0 = not set
    uint32_t elapsedMs;  // wraps after 2^32 ms
};

// The slot's create function (a zero-filled context from arena 2) and its
// destroy function. Their registration is a start-up registration.
void* TimeEventContextCreate();
void TimeEventContextDestroy(void* context);

// Sets the counter and the real time of the calling thread's context, once.
void TimeEventSetRealTime(uint32_t milliseconds, uint64_t realTime);

// Adds milliseconds to both clocks; returns the new counter.
uint32_t TimeEventAdvance(uint32_t milliseconds);
