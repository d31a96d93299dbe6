#pragma once
// The streak effect's switch, which the draw-batch builder sets from the
// render features at the start of every batch (always on: the features are
// all set). The streaks of the graphics effects do not read it.

#include "Core/Basics/Types.h"

void GrStreakSetEnabled(uint32_t enabled);
// What the last GrStreakSetEnabled asked for.
uint32_t GrStreakIsRequested();
