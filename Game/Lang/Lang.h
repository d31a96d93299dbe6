#pragma once
// The text languages the client knows.

#include "Core/Basics/Types.h"

constexpr uint32_t LANGUAGES = 4;

// True for a known language (below LANGUAGES).
inline bool LangIsValidLanguage(uint32_t language) {
    return language < LANGUAGES;
}
