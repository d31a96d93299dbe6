#pragma once
// The agent view's angle constants for equipment, computed at start-up at
// single precision.

#include "Core/Basics/Types.h"

extern float g_agentViewCos85;
extern float g_agentViewCos003;
