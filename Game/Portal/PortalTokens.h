#pragma once
// Token table of the portal context's commands.
// Each table is built once, by the start-up initialiser of this file or by
// the first lookup before it, and freed by the exit function.

#include "Services/TokenTable/TokenTable.h"

// Commands of "/.partycli": "info" 0.
const TokenTable* PortalGetCmdTable();
