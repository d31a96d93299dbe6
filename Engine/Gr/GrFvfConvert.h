#pragma once
// Vertex format conversion: a run of vertices from one format into another,
// field by field, optionally transformed by per-vertex matrices. A generic
// loop serves any pair of formats; the common pairs have compiled converters
// found by an exact key (destination, source, transform). Both give the same
// bytes.
//
// Formats are checked before anything is written: texture-coordinate masks
// contiguous from set 0, no float and half sets together, tangent and
// bitangent together, a tangent frame without separate normal, tangent or
// bitangent, at most one of each compressed twin, and none of bits 24, 25,
// 27, 30 and 31. A refused conversion logs an Error line, leaves the
// destination as it was and returns false. Equal formats without a
// transform are a plain copy and are never refused.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Gr/Img/ImgRegistry.h"

constexpr uint32_t GR_FVF_CONVERT_WRITE_DEC3 = 0x1;
constexpr uint32_t GR_FVF_CONVERT_READ_DEC3 = 0x2;
constexpr uint32_t GR_FVF_CONVERT_KEEP = 0x4;

// Converts count vertices into dest + firstVertex x the destination stride.
// The transform is also used, for different formats, when the source has a
// group, the destination has none and matrices are given. indexTable maps a
// vertex's group or blend index to a matrix; without a table the index is
// the matrix's.
bool ConvertFvf(void* dest, uint32_t firstVertex, uint32_t destFvf, const void* source, uint32_t sourceFvf,
                uint32_t count, const uint32_t* indexTable, const Mat34* matrices, uint32_t transform,
                uint32_t options);
bool ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count,
                const uint32_t* indexTable, const Mat34* matrices, uint32_t options);
bool ConvertFvf(void* dest, uint32_t destFvf, const void* source, uint32_t sourceFvf, uint32_t count);

// For each vertex (a format with a full position), the dot product of its
// position and w = 1 with a row: the blend of the rows of its four blend
// indices by weight / 255, the row of its group index, or the first row.
void GrFvfCalcVertexDepths(float* out, const void* vertices, uint32_t fvf, uint32_t count, const float (*rows)[4]);

//============================================================================
// Compiled converters
//============================================================================

// The converters are CFvfInterface objects of the image library's registry
// (Img/ImgRegistry.h), which ConvertFvf looks up by key; the rest go through
// the generic loop.

// The compiled converters, in table order.
uint32_t FvfConverterCount();
const CFvfInterface* FvfConverterGet(uint32_t index);

// Adds every compiled converter to the registry, in table order (start-up
// does this; a second call does nothing).
void FvfConvertersRegister();
// The registered converter of a key; null when none.
const CFvfInterface* FvfFindConverter(uint32_t destFvf, uint32_t sourceFvf, uint32_t transform);

// The generic loop alone, for formats already checked (tests compare it with
// the compiled converters).
void FvfConvertGeneric(uint8_t* dest, uint32_t destFvf, const uint8_t* source, uint32_t sourceFvf, uint32_t count,
                       const uint32_t* indexTable, const Mat34* matrices, uint32_t transform, uint32_t options);
