#pragma once
// Token tables of the portal events the game-client connection reads.
// Each table is built once, by the start-up initialiser of this file or by
// the first lookup before it, and freed by the exit function.

#include "Services/TokenTable/TokenTable.h"

// Group membership states: "none" 0 to "admin" 4.
const TokenTableA* GcGetGroupStateTable();
// Channel names and their kinds.
const TokenTableA* GcGetChannelKindTable();
// Channel and group role flags, one bit each.
const TokenTableA* GcGetRoleFlagTable();
