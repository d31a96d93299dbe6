#pragma once
// Recognises the program's chunked data files by their header: the bytes
// "ffbh", then a file type from 1 to 8.

#include "Core/Basics/Types.h"

constexpr uint32_t RIFF_HEADER_BYTES = 5;
constexpr uint32_t RIFF_TYPE_COUNT = 9;

// The file type, or 0 when the data are not such a file (too short, another
// magic, a type outside 1 to 8). Data may be null only when byteCount is 0.
uint32_t RiffGetType(uint32_t byteCount, const void* data);
