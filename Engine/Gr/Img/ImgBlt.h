#pragma once
// Blits: every copy of pixels between two images goes through a converter
// of one source format into one destination format under one flag word,
// found in the blit registry by (destFormat, sourceFormat, bltFlags). A pair
// without a direct converter goes through ARGB 8888 in two passes.
//
// ImgBltLevels converts a whole image level by level; ImgBltRect copies a
// rectangle through all mip levels at once and rebuilds, from the level
// above, the parts of smaller levels that no longer fall on whole blocks.

#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgRegistry.h"

// Blit flags.
constexpr uint32_t GR_BLT_BLEND = 0x1;
constexpr uint32_t GR_BLT_PRESERVE_DEST_ALPHA = 0x2;
constexpr uint32_t GR_BLT_PRESERVE_DEST_RGB = 0x4;

// x1 and y1 are exclusive.
struct Rect2u {
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    constexpr bool operator==(const Rect2u&) const = default;
};

// One converter. dims is the region in pixels (a block side covers
// ceil(dims / 4) blocks); dest and source point at its first pixel or block
// and the pitches are the distances between rows (block rows). A converter
// reads only the source region and writes only the destination region.
class CBltInterface : public CBltHashKey {
public:
    CBltInterface(uint32_t destFormat, uint32_t sourceFormat, uint32_t bltFlags)
        : CBltHashKey({destFormat, sourceFormat, bltFlags}) {}
    virtual ~CBltInterface() = default;
    virtual void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
                     const Coord2u* dims) const = 0;

    THashNode<CBltInterface> m_hashNode;
};

// The converter registered under the key, or null.
const CBltInterface* ImgBltFind(uint32_t destFormat, uint32_t sourceFormat, uint32_t bltFlags);

// The direct converter (passTwo null), or the two passes through ARGB 8888;
// false, with both null, when the pair cannot be converted.
bool ImgBltFindPasses(uint32_t destFormat, uint32_t sourceFormat, uint32_t bltFlags, const CBltInterface** passOne,
                      const CBltInterface** passTwo);

// Converts levels 0 .. levels - 1 of two images of the same level-0 size.
// Pitch arrays may be null (tight rows). passes receives 1 for a direct
// blit, 2 for one through ARGB 8888. False, with an Error line and the
// destination untouched, when the arguments or the pair are refused.
bool ImgBltLevels(uint8_t* const* destBits, uint32_t destFormat, const uint32_t* destPitches,
                  const uint8_t* const* sourceBits, uint32_t sourceFormat, const uint32_t* sourcePitches, Coord2u dims,
                  uint32_t levels, uint32_t bltFlags, uint32_t* passes = nullptr);

// Copies sourceRect of the source to destPos of the destination through
// `levels` levels; the size is clipped to the destination. Positions and
// sizes are in level-0 pixels. False, with an Error line and the
// destination untouched, when the arguments or the pair are refused.
bool ImgBltRect(uint8_t* const* destBits, uint32_t destFormat, Coord2u destPos, Coord2u destDims,
                const uint32_t* destPitches, const uint8_t* const* sourceBits, uint32_t sourceFormat,
                const Rect2u& sourceRect, Coord2u sourceDims, const uint32_t* sourcePitches, uint32_t levels,
                uint32_t bltFlags, uint32_t* passes = nullptr);

// The rectangle check of ImgBltRect (power-of-two sizes, the position and
// the whole source rectangle inside their images); logs the failed check.
bool ImgBltCheckRect(Coord2u destPos, Coord2u destDims, const Rect2u& sourceRect, Coord2u sourceDims);

// The block checks of rectangle blits and composites: both images in whole
// blocks of their sides (destBlock, sourceBlock in pixels), the rectangle
// clipped to the destination (destRect) and both rectangles' corners on
// block edges; logs the failed check.
bool ImgBltCheckBlocks(Coord2u destPos, Coord2u destDims, const Rect2u& sourceRect, Coord2u sourceDims,
                       Coord2u destBlock, Coord2u sourceBlock, Rect2u* destRect);

// One level of one region converted between two formats with explicit
// pitches: the common case of a single-level blit.
inline bool ImgBltRegion(uint32_t destFormat, void* dest, uint32_t destPitch, uint32_t sourceFormat,
                         const void* source, uint32_t sourcePitch, uint32_t width, uint32_t height) {
    uint8_t* destLevel = static_cast<uint8_t*>(dest);
    const uint8_t* sourceLevel = static_cast<const uint8_t*>(source);
    return ImgBltLevels(&destLevel, destFormat, &destPitch, &sourceLevel, sourceFormat, &sourcePitch,
                        Coord2u(width, height), 1, 0);
}
