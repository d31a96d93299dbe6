#include "Engine/Event/EventOs.h"

#include "Core/Platform/Common/Thread.h"

void EventPumpOs(Event::CIQueue*) {
}

void EventMirrorUpdate(uint32_t, const void*) {
}

void EventWaitOrMessage(uint32_t ms) {
    ThreadSleep(ms);
}
