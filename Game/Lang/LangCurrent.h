#pragma once
// The current text language of the process.

#include "Core/Basics/Types.h"

// Sets the current text language: 0 to 3, any other value counts as 0.
void LanguageSet(uint32_t language);
uint32_t LanguageGet();
