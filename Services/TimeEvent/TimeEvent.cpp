/*
 * Keeps one clock per prop context: the slot's create function allocates it zeroed,
 * TimeEventSetRealTime must then start it, and only after that may TimeEventAdvance move both
 * counts.
 */
#include "Services/TimeEvent/TimeEvent.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint64_t TIME_EVENT_UNITS_PER_MS = 10000;

TimeEventContext* TimeEventGetContext() {
    PropContext* prop = PropContextGet();
    ASSERTMSG(prop, "PropContextGet()");
    TimeEventContext* context = static_cast<TimeEventContext*>(prop->slot[PROP_SLOT_TIME_EVENT]);
    ASSERT(context);
    return context;
}

}  // namespace

void* TimeEventContextCreate() {
    return MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(TimeEventContext), MEM_CATEGORY_SERVICES);
}

void TimeEventContextDestroy(void* context) {
    MemFree(context);
}

void TimeEventSetRealTime(uint32_t milliseconds, uint64_t realTime) {
    TimeEventContext* context = TimeEventGetContext();
    ASSERT(realTime);
    // Zero marks an unset clock, so a second start stops here instead of overwriting running
    // counts.
    ASSERT(!context->realTime);
    context->elapsedMs = milliseconds;
    context->realTime = realTime;
}

uint32_t TimeEventAdvance(uint32_t milliseconds) {
    TimeEventContext* context = TimeEventGetContext();
    ASSERT(context->realTime);
    // Widened before multiplying, since a 32-bit product would overflow from 429,497 ms on, about
    // seven minutes.
    context->realTime += static_cast<uint64_t>(milliseconds) * TIME_EVENT_UNITS_PER_MS;
    context->elapsedMs += milliseconds;
    return context->elapsedMs;
}
