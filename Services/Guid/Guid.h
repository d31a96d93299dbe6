#pragma once
// The text form of a GUID: "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper-case
// hexadecimal, no braces: the first field, the second, the third, then the
// eight bytes in order.

#include "Core/Basics/Types.h"

// Characters of the text, the terminator not counted.
constexpr uint32_t GUID_TEXT_CHARS = 36;

// Returns the characters written: 36 with room for 37, else the text is cut
// to dstChars - 1 characters (nothing for 0).
uint32_t GuidToString(char* dst, uint32_t dstChars, const Guid& guid);
uint32_t GuidToString(wchar* dst, uint32_t dstChars, const Guid& guid);

// Reads 32 hexadecimal digits (either case, an optional leading 0x, '-'
// anywhere; text after the last digit is ignored). On any other character,
// too few digits or null text, sets the GUID to zero and returns false.
bool GuidFromString(const char* text, Guid* guid);
bool GuidFromString(const wchar* text, Guid* guid);
