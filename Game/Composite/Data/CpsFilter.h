#pragma once
// The chunk filters of the composite data packfile: its "comp" chunk,
// versions 0 to 13, brought up to version 13 before the table is read.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

namespace NPackFile {
class CPackFile;
}  // namespace NPackFile

constexpr uint32_t CPS_CHUNK_COMP = PackChunkId("comp");
constexpr uint32_t CPS_COMP_VERSIONS = 14;

// "comp" version 11, as a locked chunk holds it: the members the version-11
// filter reads. A variant is 44 bytes in the file: token, bone-scale index,
// the components array, four packed 5-byte colours and the skin index.
struct __attribute__((packed)) PackCompositeVariantV11 {
    uint64_t token;
    int32_t boneScaleIndex;
    PackArray<uint64_t> components;
    uint8_t hairColor[5];
    uint8_t hairColor2[5];
    uint8_t patternColor[5];
    uint8_t skinColor[5];
    uint32_t skinIndex;
};

// A race record is 108 bytes in the file and ends in its variants; the 100
// bytes before them are not read here and are taken as holding no pointers.
constexpr uint32_t CPS_RACE_DATA_V11_LEADING_BYTES = 100;
struct __attribute__((packed)) PackCompositeRaceDataV11 {
    uint8_t leading[CPS_RACE_DATA_V11_LEADING_BYTES];
    PackArray<PackCompositeVariantV11> variants;
};

struct __attribute__((packed)) PackCompositeV11 {
    PackArray<uint32_t> armorColorIds;
    PackArray<uint8_t> blitRects;
    PackArray<uint8_t> boneScales;
    PackArray<PackCompositeRaceDataV11> raceSexData;
    uint32_t configVersion;
};

// The filter row of "comp".
extern const PackFilterRow CPS_FILTER_ROW;

// Brings the packfile's "comp" chunk to its newest version; the packfile's
// result.
uint32_t CpsFilterChunks(NPackFile::CPackFile* packfile);

// Runs after a version-10 chunk was converted into the version-11 layout:
// every variant of every race record gets boneScaleIndex -1 (none).
void CpsFilterVariantsV11(void* context, const void* oldRoot, void* newRoot, TempHeap* heap);
