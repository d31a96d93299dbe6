#pragma once
// Operating-system events: the window's input turned into events on the
// client's post queue, and the mirror of the input state that the rest of the
// client reads.

#include "Core/Basics/Types.h"
#include "Engine/Event/EventQueue.h"

// Pumps the window's input into queue; posts EVENT_QUIT when the window asks to quit.
void EventPumpOs(Event::CIQueue* queue);
// Updates the input-state mirror for an event about to be dispatched.
void EventMirrorUpdate(uint32_t id, const void* data);
// Sleeps up to ms, returning early when window input arrives.
void EventWaitOrMessage(uint32_t ms);
