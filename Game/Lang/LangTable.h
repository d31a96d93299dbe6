#pragma once
// The language table: the known text languages, listed with the user's own
// language first, and the text id that names each one.

#include "Core/Basics/Types.h"
#include "Game/Lang/Lang.h"

// Builds the ordered list from the user's default language; at start-up.
void LangInit();
// Builds the ordered list with that language first; one not in the table
// counts as the first language of the table.
void LangInitWith(uint32_t defaultLanguage);
// Entry index (below LANGUAGES) of the ordered list.
uint32_t LangGetOrderedLanguage(uint32_t index);
// language when it is known; else the user's default language when that is
// known; else 0.
uint32_t LangValidateLanguage(uint32_t language);
// The text id that names the language.
uint32_t LangGetNameTextId(uint32_t language);
