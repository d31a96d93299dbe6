#pragma once
// The program's fixed identity.

#include "Core/Basics/Types.h"

// "VlmDemo": the program name, also the scheme of its program URLs.
const wchar* ConstGetProgramName();

// The program id (104) that names this program to the archive and the
// servers.
constexpr uint32_t CONST_PROGRAM_ID = 104;
uint32_t ConstGetProgramId();

// "Velgrimmar 2 Demo": the program's display title.
const wchar* ConstGetProgramTitle();

// "Vlm": the product code sent at login.
const wchar* ConstGetProductCode();
