#pragma once
// Token tables of the game constants.
// Each table is built once, by the start-up initialiser of this file or by
// the first lookup before it, and freed by the exit function.

#include "Services/TokenTable/TokenTable.h"

// Map types, the field "Type" of map definitions.
const TokenTable* ConstGetMapTypeTable();
