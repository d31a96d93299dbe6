#pragma once
// The composite data table: per race-sex the parts a character is built from
// (their meshes, textures, regions and dye channels), the palettes, the
// skeleton, the bone-scale sets and the ready-made variants. One "comp"
// chunk of a packfile, loaded once and used in place.
//
// The file is outside data: a file that does not open, does not parse or
// whose records point outside themselves leaves the table unloaded (logged),
// and every lookup then answers none (null, type 15, count 0). An unknown
// race-sex answers none as well and is logged once.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/Packfile/PackFilter.h"

struct TempHeap;
namespace NPackFile {
class CPackFile;
}  // namespace NPackFile

constexpr uint32_t COMPOSITE_DATA_VERSION = 13;
constexpr uint32_t COMPOSITE_DATA_FILE_ID = 53047;
constexpr uint32_t COMPOSITE_MEM_CATEGORY = 132;
constexpr uint32_t COMPOSITE_COLOR_CHANNELS = 4;
constexpr uint32_t COMPOSITE_COLOR_BYTES = 5;
// Component types run 0..14; 15 and above are not composited.
constexpr uint32_t COMPOSITE_TYPE_NONE = 15;
constexpr uint32_t COMPOSITE_BLIT_LISTS = 16;
constexpr uint32_t COMPOSITE_SKIN_PATTERN_TEXTURES = 6;
// The variant number of a token lives in its top four bits.
constexpr uint64_t COMPOSITE_TOKEN_VARIANT_MASK = 0xF000000000000000ull;
constexpr uint32_t COMPOSITE_TOKEN_VARIANT_SHIFT = 60;

constexpr uint64_t CompositeTokenVariant(uint64_t token, uint32_t variant) {
    return (token & ~COMPOSITE_TOKEN_VARIANT_MASK) | (uint64_t(variant & 0xF) << COMPOSITE_TOKEN_VARIANT_SHIFT);
}

// Entry flags.
constexpr uint8_t COMPOSITE_ENTRY_SELECTABLE = 1u << 0;
constexpr uint8_t COMPOSITE_ENTRY_SKIN_COLORED = 1u << 1;

// The chunk's records as a locked chunk holds them (8-byte references).
struct __attribute__((packed)) CpsRect {
    uint32_t x0, y0, x1, y1;
};
static_assert(sizeof(CpsRect) == 16);

struct __attribute__((packed)) CpsBlitRectSet {
    uint32_t unused0;
    uint32_t width;
    uint32_t height;
    PackArray<uint8_t> bounds;  // 17 list bounds
    PackArray<CpsRect> rects;
};

struct __attribute__((packed)) CpsBoneItem {
    uint64_t bone;
    uint8_t flags;
    float rangeA;
    float rangeB;
    float values[9];
};
static_assert(sizeof(CpsBoneItem) == 53);

struct __attribute__((packed)) CpsBoneScaleRegion {
    uint64_t slider;
    float defaultValue;
    PackArray<CpsBoneItem> bones;
};

struct __attribute__((packed)) CpsMorphWeight {
    uint64_t morph;
    float weight;
};
static_assert(sizeof(CpsMorphWeight) == 12);

struct __attribute__((packed)) CpsBoneScaleSet {
    PackArray<CpsBoneScaleRegion> regions;
    PackArray<CpsMorphWeight> morphs;
};

struct __attribute__((packed)) CpsEntry {
    uint64_t token;
    uint8_t type;
    uint8_t flags;
    uint32_t mesh;
    uint32_t overlapMesh;
    const wchar* channelMasks[COMPOSITE_COLOR_CHANNELS];
    const wchar* blendMask;
    const wchar* colorTexture;
    const wchar* normalMap;
    uint32_t channelMaterial;
    uint32_t hideMask;
    uint32_t keepMask;
    uint8_t blitRectSet;
};

struct __attribute__((packed)) CpsVariantPart {
    uint64_t token;
    uint8_t colors[COMPOSITE_COLOR_CHANNELS][COMPOSITE_COLOR_BYTES];
};
static_assert(sizeof(CpsVariantPart) == 28);

struct __attribute__((packed)) CpsVariant {
    uint64_t token;
    int32_t boneScaleIndex;
    PackArray<CpsVariantPart> parts;
    uint8_t hairColor[COMPOSITE_COLOR_BYTES];
    uint8_t hairColor2[COMPOSITE_COLOR_BYTES];
    uint8_t patternColor[COMPOSITE_COLOR_BYTES];
    uint8_t skinColor[COMPOSITE_COLOR_BYTES];
    uint16_t skinPattern;  // 1-based, 0 none
    uint16_t unused42;
};

// Pattern masks of skin chest, face, skin feet, skin hands, skin legs, ears.
struct __attribute__((packed)) CpsSkinPattern {
    const wchar* masks[COMPOSITE_SKIN_PATTERN_TEXTURES];
};

struct __attribute__((packed)) CpsRaceData {
    uint32_t unused0;
    uint64_t raceToken;
    uint64_t unused12;
    PackArray<uint64_t> beards;
    PackArray<CpsBoneScaleSet> bodySets;
    PackArray<const wchar*> bodySetNames;
    PackArray<uint64_t> ears;
    PackArray<CpsBoneScaleSet> faceSets;  // parallel to the faces; may be null
    PackArray<uint64_t> faces;
    PackArray<CpsEntry> entries;
    uint32_t unused76;
    PackArray<uint64_t> hair;
    const wchar* hairPalette;
    const wchar* skeletonFile;
    PackArray<CpsSkinPattern> skinPatterns;
    const wchar* skinPalette;
    const wchar* patternPalette;
    uint8_t unused112[5];
    uint64_t parentRace;
    PackArray<CpsVariant> variants;
};

struct __attribute__((packed)) CpsTable {
    PackArray<uint32_t> unused0;
    PackArray<CpsBlitRectSet> blitRectSets;
    PackArray<CpsBoneScaleSet> boneScaleSets;
    PackArray<CpsRaceData> raceData;
};

// The declaration of the chunk's root, version 13.
extern const PackTypeDef CPS_TABLE_V13[];

// Bone-scale evaluation.
struct CompositeSlider {
    uint64_t token;
    float value;
};
struct CompositeScaleBone {
    uint64_t bone;
    uint32_t flags;  // 1 and 2 from the item's flag bits 0 and 1
    float values[9];
};
struct CompositeScaleRange {
    float b;
    float a;
};
struct CompositeScaleItem {
    float value;
    uint32_t boneCount;
    CompositeScaleBone* bones;
    CompositeScaleRange* ranges;
};

// Loads the table from the packfile at path; false (logged) when it fails,
// the table then staying unloaded.
bool CompositeDataLoad(const wchar* path);
// Takes the table from a packfile (a reference is added) whose "comp" chunk
// is brought to the newest version and checked first.
bool CompositeDataLoadPackFile(NPackFile::CPackFile* packfile);
void CompositeDataUnload();
bool CompositeDataIsLoaded();

const CpsEntry* CompositeGetEntry(bool logMissing, uint64_t race, uint64_t token);
const CpsVariant* CompositeGetVariant(uint64_t race, uint64_t variantToken);
uint64_t CompositeGetBeard(uint32_t index, uint64_t race);
uint64_t CompositeGetEars(uint32_t index, uint64_t race);
uint64_t CompositeGetHair(uint32_t index, uint64_t race);
uint64_t CompositeGetFace(uint32_t index, bool selectableOnly, uint64_t race);
uint32_t CompositeGetBeardCount(uint64_t race);
uint32_t CompositeGetEarsCount(uint64_t race);
uint32_t CompositeGetSkinPatternCount(uint64_t race);
uint32_t CompositeFindFace(uint64_t race, uint64_t token);
uint32_t CompositeFindHair(uint64_t race, uint64_t token);
const CpsSkinPattern* CompositeGetSkinPattern(uint32_t index, uint64_t race);
const wchar* CompositeGetHairPaletteName(uint64_t race);
const wchar* CompositeGetSkinPaletteName(uint64_t race);
const wchar* CompositeGetPatternPaletteName(uint64_t race);
const wchar* CompositeGetSkeletonFile(uint64_t race);
int32_t CompositeFindBodySet(const wchar* name, uint64_t race);
// Null for an index past the table's sets.
const CpsBlitRectSet* CompositeGetBlitRectSet(uint32_t index);
uint32_t CompositeGetComponentType(uint64_t race, uint64_t token);
bool CompositeIsChannelDyeable(uint32_t channel, uint64_t race, uint64_t token);
uint32_t CompositeGetChannelMaterial(uint32_t channel, uint64_t race, uint64_t token);
uint32_t CompositeCountVariants(uint64_t race, uint64_t token);

// sliders are sorted by token.
void CompositeEvalBodyScales(TempHeap* heap, uint32_t setIndex, uint64_t race, const TFArray<CompositeSlider>& sliders,
                             TFArray<CompositeScaleItem>* out);
void CompositeEvalFaceScales(TempHeap* heap, uint32_t faceIndex, uint64_t race,
                             const TFArray<CompositeSlider>& sliders, TFArray<CompositeScaleItem>* out);
void CompositeGetVariantScales(TempHeap* heap, uint32_t boneScaleIndex, TFArray<CompositeScaleItem>* outScales,
                               TFArray<CpsMorphWeight>* outMorphs);
