#pragma once
// The default text language and the default key bindings.

#include "Core/Basics/Types.h"

// Text languages.
constexpr uint32_t CONST_LANGUAGE_ENGLISH = 0;
constexpr uint32_t CONST_LANGUAGE_FRENCH = 2;
constexpr uint32_t CONST_LANGUAGE_GERMAN = 3;

// The default text language from the user's locale (LC_ALL, else
// LC_MESSAGES, else LANG): German gives 3, French 2, anything else 0.
uint32_t ConstGetDefaultLanguage();

// Entries of the key-binding table.
constexpr uint32_t CONST_KEY_BINDINGS = 117;

// The default key bindings: CONST_KEY_BINDINGS 32-bit key codes.
const uint32_t* ConstKeyGetDefaultBindings();
