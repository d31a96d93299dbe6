#pragma once
// Shared PvP types. For now only the hash of the GUID keys that the PvP,
// portal and chat tables use.

#include "Core/Basics/Types.h"

// The byte hash of the 16 bytes of a GUID, in memory order.
uint32_t GuidHash(const Guid& guid);
