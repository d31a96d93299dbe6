#pragma once
// The streak effect's switch. The effect is not built: the switch is kept
// and nothing draws.

#include "Core/Basics/Types.h"

void GrStreakSetEnabled(uint32_t enabled);
// What the last GrStreakSetEnabled asked for.
uint32_t GrStreakIsRequested();
