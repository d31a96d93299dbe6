#pragma once
// Processor counts.

#include "Core/Basics/Types.h"

// The number of processor cores; logical (may be null) receives the number
// of logical processors. When the cores cannot be told apart both are the
// logical processor count.
uint32_t CpuCountCores(uint32_t* logical);
