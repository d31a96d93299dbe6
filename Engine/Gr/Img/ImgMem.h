#pragma once
// Image memory: one allocation per image. The block begins with an array of
// level pointers (entry n points at level n, the spare entries are null),
// then the levels follow smallest first, each on a 16-byte boundary, so
// that dropping the largest levels leaves the smaller ones where they are.
// Slice blocks hold one plain block per slice after the slice pointers;
// cube blocks hold six plain blocks after a 64-byte face-pointer array.

#include "Engine/Gr/Img/ImgFormat.h"

constexpr uint32_t IMG_MEM_CATEGORY = 39;
constexpr uint32_t IMG_MEM_ALIGNMENT = 16;
constexpr uint32_t IMG_MEM_MIN_SLOTS = 12;
constexpr uint32_t IMG_MEM_SPARE_SLOTS = 5;
// A validated block may be this much larger than its layout.
constexpr uint32_t IMG_MEM_VALIDATE_SLACK = 4096;
// The face-pointer array of a cube block, padded to a multiple of 16.
constexpr uint32_t IMG_MEM_CUBE_HEADER = 8 * sizeof(void*);
constexpr uint32_t IMG_CUBE_FACES = 6;

// Level counts are below this.
constexpr uint32_t MAX_MIP_LEVEL_COUNT = 13;

using ImgBits = uint8_t**;

inline uint32_t ImgRoundUp(uint32_t value, uint32_t multiple) {
    return (value + multiple - 1) & ~(multiple - 1);
}

// Sizes.
uint64_t ImgCalcLevelSize(uint32_t bitCount, Coord2u blockSize, Coord2u dims, uint32_t level);
uint32_t ImgCalcLevels(Coord2u blockSize, Coord2u dims);
uint32_t ImgCalcFmtLevels(uint32_t format, Coord2u dims);
uint64_t ImgCalcFmtLevelSize(uint32_t format, Coord2u dims, uint32_t level);
// The sum over the levels of a chain.
uint64_t ImgCalcLevelsSize(uint32_t bitCount, Coord2u blockSize, Coord2u dims, uint32_t levels);
uint32_t ImgCalcFmtPitch(uint32_t format, uint32_t width, uint32_t level);
void ImgCalcFmtPitches(uint32_t format, uint32_t width, uint32_t levels, uint32_t* pitches);
// Level n's dims: (max(1, x >> n), max(1, y >> n)).
inline Coord2u ImgLevelDims(Coord2u dims, uint32_t level) {
    const uint32_t x = level < 32 ? dims.x >> level : 0, y = level < 32 ? dims.y >> level : 0;
    return Coord2u(x ? x : 1, y ? y : 1);
}
inline void ImgStoreU32(void* address, uint32_t value) {
    uint8_t* p = static_cast<uint8_t*>(address);
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
    p[2] = static_cast<uint8_t>(value >> 16);
    p[3] = static_cast<uint8_t>(value >> 24);
}
inline uint32_t ImgLoadU16(const void* address) {
    const uint8_t* p = static_cast<const uint8_t*>(address);
    return p[0] | static_cast<uint32_t>(p[1]) << 8;
}
inline uint32_t ImgLoadU32(const void* address) {
    const uint8_t* p = static_cast<const uint8_t*>(address);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Layout: raises levelSlots so that the array's bytes are a multiple of the
// alignment (levelSlots must exceed levels) and returns the array bytes
// and the block's total bytes.
void ImgMemCalcLayout(uint32_t* levelSlots, uint32_t alignment, uint32_t bitCount, Coord2u blockSize,
                      Coord2u dims, uint32_t levels, uint64_t* totalBytes, uint32_t* arrayBytes);
void ImgMemSetLevelPointers(void* block, uint32_t bitCount, Coord2u blockSize, Coord2u dims, uint32_t levels,
                            uint32_t levelSlots, uint32_t arrayBytes);

// Allocation: levels 0 means the full chain, more than the full chain is
// lowered to it. Null when the memory is not there or the block would not
// fit 2 GB (or the limit below).
ImgBits ImgMemAlloc(uint32_t format, Coord2u dims, uint32_t levels, uint32_t category,
                    uint32_t memArena = 2);
ImgBits ImgMemAllocLevels(uint32_t bitCount, Coord2u blockSize, Coord2u dims, uint32_t levels,
                          uint32_t category, uint32_t memArena = 2);
// Slice i is entry i of the result; uncompressed, unpaletted formats only.
ImgBits* ImgMemAllocSlices(uint32_t format, Coord2u dims, uint32_t slices, uint32_t levels, uint32_t category);
// Face i is entry i of the result.
ImgBits* ImgMemAllocCube(uint32_t format, Coord2u dims, uint32_t levels, uint32_t category);
ImgBits* ImgMemAllocCube(uint32_t format, Coord2u dims, uint32_t levels);
void ImgMemFree(void* block);
int32_t ImgMemGetTotal();
// The largest block handed out from now on (0: up to 2 GB); fuzzing and
// tests set a lower one.
void ImgMemSetBlockLimit(uint64_t bytes);
// The block holding levels levels whose level 0 has the new dims, keeping
// the smallest levels: the same block resized in place, or a new one.
ImgBits ImgMemSetLevelCount(ImgBits block, uint32_t format, Coord2u dims, uint32_t levels);
// The leading non-null level pointers of a whole allocated block.
uint32_t ImgMemCountLevels(const void* block);

// 1 when a block handed in has the layout of these arguments.
uint32_t ImgMemValidate(const void* block, uint32_t format, Coord2u dims, uint32_t levels);
uint32_t ImgMemValidateCube(const void* block, uint32_t format, Coord2u dims, uint32_t levels);
