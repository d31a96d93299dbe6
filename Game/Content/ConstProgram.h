#pragma once
// The program's fixed identity.

#include "Core/Basics/Types.h"

// "VlmDemo": the program name, also the scheme of its program URLs.
const wchar* ConstGetProgramName();
