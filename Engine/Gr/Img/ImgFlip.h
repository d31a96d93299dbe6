#pragma once
// Image flips: an image mirrored in place, horizontally, vertically or both,
// over all its mip levels. One flipper per pixel layout and direction lives
// in the registry's flipper table. Uncompressed images move whole pixels;
// DXT images move whole 4x4 blocks and rearrange the index bits inside each
// block, so they are flipped without decoding. A DXT level that is neither a
// whole number of blocks in a flipped direction nor inside one block is
// decoded to ARGB, flipped and encoded again.

#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgRegistry.h"

// Flipper kinds: the DXT block families, else the bits per pixel.
enum EImgFlipKind : uint32_t {
    IMG_FLIP_DXT1 = 0,
    IMG_FLIP_DXT23 = 1,
    IMG_FLIP_DXT45 = 2,
    IMG_FLIP_DXTA = 3,
    IMG_FLIP_LINEAR8 = 8,
    IMG_FLIP_LINEAR16 = 16,
    IMG_FLIP_LINEAR24 = 24,
    IMG_FLIP_LINEAR32 = 32,
};

constexpr uint32_t IMG_FLIPS = 24;

// The key is (kind, horizontal, vertical).
class CFlipInterface : public CFlipHashKey {
public:
    CFlipInterface(uint32_t kind, bool horizontal, bool vertical)
        : CFlipHashKey({kind, horizontal ? 1u : 0u, vertical ? 1u : 0u}) {}
    // Leaves the table (the node's links unlink themselves).
    virtual ~CFlipInterface() = default;
    // One level in place. For DXT the pitch is that of one row of blocks and
    // the flipped directions hold whole blocks.
    virtual void Flip(void* bits, const Coord2u& dims, uint32_t pitch) const = 0;

    uint32_t Kind() const { return m_word0; }
    bool Horizontal() const { return m_word1 != 0; }
    bool Vertical() const { return m_word2 != 0; }

    THashNode<CFlipInterface> m_hashNode;
};

// Flips levels 0 .. levelCount - 1 in place (levels[i] is level i's bits,
// each level half the one before, not below 1). Nothing happens when neither
// direction is set. False, with an Error line and the image left as it is,
// for a format that cannot be flipped.
bool ImgFlip(void* const* levels, uint32_t format, uint32_t width, uint32_t height, uint32_t levelCount,
             bool horizontal, bool vertical);

// A level no larger than one block, mirrored inside its width x height
// corner; indices outside the corner and the end points stay.
void ImgFlipDxtSmallDxt1(bool horizontal, bool vertical, void* block, const Coord2u& dims);
void ImgFlipDxtSmallDxt23(bool horizontal, bool vertical, void* block, const Coord2u& dims);
void ImgFlipDxtSmallDxt45(bool horizontal, bool vertical, void* block, const Coord2u& dims);
void ImgFlipDxtSmallDxta(bool horizontal, bool vertical, void* block, const Coord2u& dims);

// The flipper for that kind and direction, or null.
const CFlipInterface* ImgFlipFind(uint32_t kind, bool horizontal, bool vertical);
uint32_t ImgFlipCount();
