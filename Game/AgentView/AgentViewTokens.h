#pragma once
// Token table of the character-model view's test commands.
// Each table is built once, by the start-up initialiser of this file or by
// the first lookup before it, and freed by the exit function.

#include "Services/TokenTable/TokenTable.h"

// Test commands: "head" 0 to "shapeshift" 3.
const TokenTable* AgentViewGetTestCmdTable();
