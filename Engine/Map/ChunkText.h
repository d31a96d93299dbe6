#pragma once
// Text of a locked chunk: chunk records are unpadded, so a string may start
// at an odd address. These read it unit by unit.

#include "Core/Basics/Types.h"

// The pooled copy of a chunk string (FileTableIntern); null for null.
const wchar* MapInternChunkText(const wchar* text);
