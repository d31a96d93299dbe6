#pragma once
// Token tables of the text control's markup.
// Each table is built once, by the start-up initialiser of this file or by
// the first lookup before it, and freed by the exit function.

#include "Services/TokenTable/TokenTable.h"

// Tag attributes. The unnamed attribute "=" is one character long, so
// this table hashes keywords on their first character.
const TokenTable* CtlTextGetAttrTable();
// Alignments.
const TokenTable* CtlTextGetAlignTable();
// Text classes; the value is the class colour (ARGB).
const TokenTable* CtlTextGetClassTable();
// Inserted symbols.
const TokenTable* CtlTextGetSymbolTable();
// Tags, matched at the cursor (TokenTableMatch).
const TokenTable* CtlTextGetTagTable();
