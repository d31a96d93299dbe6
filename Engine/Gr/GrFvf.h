#pragma once
// Vertex formats: one 32-bit word of field bits fixes the fields of a
// vertex, their sizes, their order and the stride; there is no padding.
//
// Field order: position (full or compressed), bit 27's 16 bytes, weights,
// group, normal (full or compressed), diffuse, tangent, bitangent, tangent
// frame (either packing), then the texture-coordinate sets (all float or
// all half). Bits 24 and 25 count in the stride only.

#include "Core/Basics/Types.h"

constexpr uint32_t GR_FVF_POSITION = 0x00000001;
constexpr uint32_t GR_FVF_WEIGHTS = 0x00000002;
constexpr uint32_t GR_FVF_GROUP = 0x00000004;
constexpr uint32_t GR_FVF_NORMAL = 0x00000008;
constexpr uint32_t GR_FVF_DIFFUSE = 0x00000010;
constexpr uint32_t GR_FVF_TANGENT = 0x00000020;
constexpr uint32_t GR_FVF_BITANGENT = 0x00000040;
constexpr uint32_t GR_FVF_TANGENT_FRAME = 0x00000080;
constexpr uint32_t GR_FVF_TEXCOORD_BITS = 0x0000FF00;
constexpr uint32_t GR_FVF_TEXCOORD_F16_BITS = 0x00FF0000;
constexpr uint32_t GR_FVF_BIT24 = 0x01000000;
constexpr uint32_t GR_FVF_BIT25 = 0x02000000;
constexpr uint32_t GR_FVF_NORMAL_COMPRESSED = 0x04000000;
constexpr uint32_t GR_FVF_BIT27 = 0x08000000;
constexpr uint32_t GR_FVF_POSITION_COMPRESSED = 0x10000000;
constexpr uint32_t GR_FVF_TANGENT_FRAME_DEC3 = 0x20000000;

constexpr uint32_t GR_FVF_TEXCOORD0 = 0x100;
constexpr uint32_t GR_FVF_TEXCOORD0_F16 = 0x10000;

// The number of float (half) texture-coordinate sets: the highest set bit of
// the mask minus 7 (15), 0 without any.
constexpr uint32_t GR_FVF_TEXCOORD_COUNT(uint32_t fvf) {
    const uint32_t mask = fvf & GR_FVF_TEXCOORD_BITS;
    return mask ? 32u - static_cast<uint32_t>(__builtin_clz(mask)) - 8u : 0u;
}
constexpr uint32_t GR_FVF_TEXCOORD_COUNT_F16(uint32_t fvf) {
    const uint32_t mask = fvf & GR_FVF_TEXCOORD_F16_BITS;
    return mask ? 32u - static_cast<uint32_t>(__builtin_clz(mask)) - 16u : 0u;
}

// The vertex size in bytes.
constexpr uint32_t GrFvfCalcStride(uint32_t fvf) {
    uint32_t size = 8 * GR_FVF_TEXCOORD_COUNT(fvf) + 4 * GR_FVF_TEXCOORD_COUNT_F16(fvf);
    constexpr uint32_t bits12 = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_TANGENT | GR_FVF_BITANGENT |
                                GR_FVF_TANGENT_FRAME | GR_FVF_TANGENT_FRAME_DEC3;
    constexpr uint32_t bits4 = GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_DIFFUSE | GR_FVF_BIT25 | GR_FVF_NORMAL_COMPRESSED;
    size += 12 * static_cast<uint32_t>(__builtin_popcount(fvf & bits12));
    size += 4 * static_cast<uint32_t>(__builtin_popcount(fvf & bits4));
    if (fvf & GR_FVF_POSITION_COMPRESSED)
        size += 6;
    if (fvf & GR_FVF_BIT27)
        size += 16;
    if (fvf & GR_FVF_BIT24)
        size += 48;
    return size;
}

// The byte offset of one field (a single bit the format holds): the size of
// the lower bits of the format. Exact for formats without compressed fields
// and without bits 24, 25 and 27.
uint32_t GrFvfCalcFieldOffset(uint32_t fvf, uint32_t field);

// Where the weights lie (and, without weights, the group): after the
// position in either precision and bit 27's bytes. The group follows the
// weights.
constexpr uint32_t GrFvfCalcWeightsOffset(uint32_t fvf) {
    return (fvf & GR_FVF_POSITION ? 12u : 0u) + (fvf & GR_FVF_POSITION_COMPRESSED ? 6u : 0u) +
           (fvf & GR_FVF_BIT27 ? 16u : 0u);
}
constexpr uint32_t GrFvfCalcGroupOffset(uint32_t fvf) {
    return GrFvfCalcWeightsOffset(fvf) + (fvf & GR_FVF_WEIGHTS ? 4u : 0u);
}

// A short zero-terminated name for trace lines ("pn1", "pintb2"); the
// capacity must be at least 11.
void GrFvfGetName(char* buffer, uint32_t capacity, uint32_t fvf);

// IEEE binary16: round to nearest even, infinities and NaNs kept.
uint16_t FvfFloatToHalf(float value);
float FvfHalfToFloat(uint16_t bits);
