#pragma once
// Vertex format conversion. Only copies between equal formats without a
// transform are built so far; any other conversion logs an Error line,
// leaves the destination as it was and returns false.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

constexpr uint32_t GR_FVF_CONVERT_WRITE_DEC3 = 0x1;
constexpr uint32_t GR_FVF_CONVERT_READ_DEC3 = 0x2;
constexpr uint32_t GR_FVF_CONVERT_KEEP = 0x4;

// Converts count vertices into dest + firstVertex x the destination stride.
bool ConvertFvf(void* dest, uint32_t firstVertex, uint32_t destFvf, const void* source, uint32_t sourceFvf,
                uint32_t count, const uint32_t* indexTable, const Mat34* matrices, uint32_t transform,
                uint32_t options);
bool ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count,
                const uint32_t* indexTable, const Mat34* matrices, uint32_t options);
bool ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count);
