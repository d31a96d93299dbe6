#pragma once
// The image flip registry: one flip object per pixel format and direction,
// found by the two. Block formats 0 to 3 (DXT1, DXT2/3, DXT4/5, DXTA) and
// linear formats of 8, 16, 24 and 32 bits per pixel, each flipped
// horizontally, vertically or both: 24 objects.

#include "Core/Basics/Types.h"
#include "Core/Collections/Hash.h"

enum EImgFlipFormat : uint32_t {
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

class CImgFlip : public THashKeyVal<uint32_t> {
public:
    CImgFlip(uint32_t format, bool horizontal, bool vertical);

    static uint32_t Key(uint32_t format, bool horizontal, bool vertical) {
        return format << 2 | (vertical ? 2u : 0u) | (horizontal ? 1u : 0u);
    }
    uint32_t Format() const { return m_format; }
    bool Horizontal() const { return m_horizontal; }
    bool Vertical() const { return m_vertical; }

    THashNode<CImgFlip> m_hashNode;

private:
    uint32_t m_format;
    bool m_horizontal;
    bool m_vertical;
};

// The flip for that format and direction, or null.
const CImgFlip* ImgFlipFind(uint32_t format, bool horizontal, bool vertical);
uint32_t ImgFlipCount();
