#pragma once
// Checks on the text layer's strings.

#include "Core/Basics/Types.h"

// 1 when no character of the text is below 10 (the markers of coded text),
// else 0. The text must not be null.
int TextValidateLiteral(const wchar* literalString);
