#pragma once
// Periodic timers of the tool panels: their callbacks run on the thread that
// pumps the panel windows' messages.

#include "Core/Basics/Types.h"

// (owner, timer id).
using PanelTimerFn = void (*)(void* owner, uint32_t id);

// 0 when no timer could be made.
uint32_t PanelTimerStart(PanelTimerFn callback, void* owner, uint32_t ms);
// Fatal for an id that is not running.
void PanelTimerStop(uint32_t id);
