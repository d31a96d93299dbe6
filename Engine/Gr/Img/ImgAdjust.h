#pragma once
// Colour adjustment: every level of an image changed in place by one affine
// colour transform made from brightness, contrast, hue, saturation and
// value. Packed formats are widened to 8 bits a channel and narrowed back,
// luminance formats adjusted as grey, DXT1 to DXT5 blocks by their colour
// end points only, DXTL blocks decoded and encoded again.

#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgRegistry.h"

// Three rows of four over (blue, green, red); the fourth column is an
// offset in channel units.
struct ImgColorMatrix {
    float m[3][4];
};

// 16.16 fixed point.
struct ImgColorMatrixFixed {
    int32_t m[3][4];
};

// Neutral: brightness 0, contrast 1, hue 0 (radians), saturation 1, value 1.
void ImgAdjMatrixInit(ImgColorMatrix* matrix, float brightness, float contrast, float hue, float saturation,
                      float value);
// a becomes b applied after a.
void ImgColorMatrixConcat(ImgColorMatrix* a, const ImgColorMatrix& b);

class CAdjInterface : public CAdjHashKey {
public:
    explicit CAdjInterface(uint32_t format) : CAdjHashKey(format) {}
    virtual ~CAdjInterface() = default;
    // One tightly packed level in place.
    virtual void Adjust(uint8_t* bits, const Coord2u& dims, const ImgColorMatrixFixed& matrix) const = 0;

    THashNode<CAdjInterface> m_hashNode;
};

const CAdjInterface* ImgAdjFind(uint32_t format);

// Adjusts levels 0 .. levels - 1 in place. False, with an Error line and the
// image unchanged, for a format without an adjuster or bad arguments.
bool ImgAdjust(uint8_t* const* levels, uint32_t format, Coord2u dims, uint32_t levelCount,
               const ImgColorMatrix* matrix);
