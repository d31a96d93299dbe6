#pragma once
// The outline colours of selected models: one set for the models of model
// flag 128 and one for those of flag 64, each an outline and an interior
// colour (RGBA). They are kept here for the outline pass to read.

#include "Core/Basics/Types.h"

constexpr uint32_t POSTPROC_OUTLINE_FLAG_HOVER = 64;
constexpr uint32_t POSTPROC_OUTLINE_FLAG_PLAIN = 128;

// A flag other than 64 or 128 is ignored.
void PostProcSetOutlineColors(uint32_t modelFlag, const float outline[4], const float interior[4]);
// False for a flag other than 64 or 128.
bool PostProcGetOutlineColors(uint32_t modelFlag, float outline[4], float interior[4]);
