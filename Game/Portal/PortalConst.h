#pragma once
// What the game shows for the portal's presence states.

#include "Core/Basics/Types.h"

// The coded string (Engine/Text, from the thread's text buffers) naming an
// EPortalStatus; an unknown status stops.
const wchar* PortalStatusText(uint32_t status);
