#pragma once
// Text operations on 16-bit file paths. Both '\' and '/' separate on input;
// paths written here use '/', the separator of this system.

#include "Core/Basics/Types.h"

// The size of the program's path buffers, in characters.
constexpr uint32_t PATH_MAX_CHARS = 260;
constexpr wchar PATH_SEPARATOR = u'/';

inline bool PathIsSeparator(wchar ch) {
    return ch == u'\\' || ch == u'/';
}

// The drive and directory of the path, ending in a separator (empty when the
// path has no directory).
void PathGetDirectory(wchar* dst, const wchar* src, uint32_t dstChars);

// The directory, one separator when it does not end in one, and the name
// without a leading separator. Either source may be the destination.
void PathAppend(wchar* dst, const wchar* directory, const wchar* name, uint32_t dstChars);
