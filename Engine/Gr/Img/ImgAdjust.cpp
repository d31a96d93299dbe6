/*
 * Applies one affine colour matrix to the levels of an image in place. ImgAdjMatrixInit builds the
 * float matrix by chaining steps with ImgColorMatrixConcat; ImgAdjust checks its arguments, turns
 * the matrix into 16.16 fixed point and hands each level to the adjuster registered for the
 * format. The adjusters differ in how they unpack and repack pixels or blocks, but all of them
 * compute colours with Transform. Their shared table is filled on first use.
 */
#include "Engine/Gr/Img/ImgAdjust.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgDxt.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using namespace ImgBltPx;

// One 8-bit colour (blue in bits 0-7, red 16-23) through the matrix; the
// top byte is kept.
uint32_t Transform(uint32_t pixel, const ImgColorMatrixFixed& f) {
    const int32_t b = static_cast<int32_t>(ChB(pixel)), g = static_cast<int32_t>(ChG(pixel)),
                  r = static_cast<int32_t>(ChR(pixel));
    uint32_t out[3];
    for (uint32_t c = 0; c < 3; ++c) {
        // The sum is 64-bit because a large coefficient overflows 32 bits: a contrast of 200 is
        // 13107200 in 16.16, and times 255 that is over 3.3 billion.
        const int64_t sum = static_cast<int64_t>(f.m[c][0]) * b + static_cast<int64_t>(f.m[c][1]) * g +
                            static_cast<int64_t>(f.m[c][2]) * r + f.m[c][3];
        // Clamping before the shift bounds the result to 0..255, and the fraction is dropped. With
        // an offset of 128, channel 0x30 gives 176 (0xB0), while 0xF0 gives 368 and ends at 255.
        out[c] = static_cast<uint32_t>(std::clamp<int64_t>(sum, 0, 0xFFFFFF) >> 16);
    }
    return (pixel & 0xFF000000u) | out[2] << 16 | out[1] << 8 | out[0];
}

// Grey through the matrix, back to luminance.
uint32_t TransformLum(uint32_t lum, const ImgColorMatrixFixed& f) {
    return ToLum(Transform(lum * 0x010101u, f));
}

template <typename Px>
class CAdjLinear final : public CAdjInterface {
public:
    using CAdjInterface::CAdjInterface;
    void Adjust(uint8_t* bits, const Coord2u& dims, const ImgColorMatrixFixed& matrix) const override {
        const size_t count = static_cast<size_t>(dims.x) * dims.y;
        for (size_t i = 0; i < count; ++i)
            Px::Adjust(bits + i * Px::BYTES, matrix);
    }
};

// Per pixel: widen, transform, narrow, the alpha field kept as it was.
struct AdjArgb {
    static constexpr uint32_t BYTES = 4;
    static void Adjust(uint8_t* p, const ImgColorMatrixFixed& f) { Store32(p, Transform(Load32(p), f)); }
};
struct Adj888 {
    static constexpr uint32_t BYTES = 3;
    static void Adjust(uint8_t* p, const ImgColorMatrixFixed& f) { Store24(p, Transform(Load24(p), f)); }
};
struct Adj4444 {
    static constexpr uint32_t BYTES = 2;
    static void Adjust(uint8_t* p, const ImgColorMatrixFixed& f) {
        const uint32_t v = Load16(p), out = Transform(Rd4444::Read(p), f);
        Store16(p, (v & 0xF000) | Dn4(ChR(out)) << 8 | Dn4(ChG(out)) << 4 | Dn4(ChB(out)));
    }
};
struct Adj1555 {
    static constexpr uint32_t BYTES = 2;
    static void Adjust(uint8_t* p, const ImgColorMatrixFixed& f) {
        const uint32_t v = Load16(p), out = Transform(Rd1555::Read(p), f);
        Store16(p, (v & 0x8000) | Dn5(ChR(out)) << 10 | Dn5(ChG(out)) << 5 | Dn5(ChB(out)));
    }
};
struct Adj565 {
    static constexpr uint32_t BYTES = 2;
    static void Adjust(uint8_t* p, const ImgColorMatrixFixed& f) { Wr565::Write(p, Transform(Rd565::Read(p), f)); }
};
struct Adj555 {
    static constexpr uint32_t BYTES = 2;
    static void Adjust(uint8_t* p, const ImgColorMatrixFixed& f) { Wr555::Write(p, Transform(Rd555::Read(p), f)); }
};
struct AdjAl88 {
    static constexpr uint32_t BYTES = 2;
    static void Adjust(uint8_t* p, const ImgColorMatrixFixed& f) { p[0] = static_cast<uint8_t>(TransformLum(p[0], f)); }
};
struct AdjAl44 {
    static constexpr uint32_t BYTES = 1;
    static void Adjust(uint8_t* p, const ImgColorMatrixFixed& f) {
        p[0] = static_cast<uint8_t>((p[0] & 0xF0) | Dn4(TransformLum(Up4(p[0] & 15), f)));
    }
};
struct AdjL8 {
    static constexpr uint32_t BYTES = 1;
    static void Adjust(uint8_t* p, const ImgColorMatrixFixed& f) { p[0] = static_cast<uint8_t>(TransformLum(p[0], f)); }
};

// An end point: 5:6:5 widened, transformed, narrowed; also the 8:8:8 value.
uint32_t AdjustEndPoint(uint32_t c, const ImgColorMatrixFixed& f, uint32_t* wide = nullptr) {
    uint8_t bytes[2];
    Store16(bytes, c);
    const uint32_t out = Transform(Rd565::Read(bytes), f);
    if (wide)
        *wide = out & 0x00FFFFFFu;
    Wr565::Write(bytes, out);
    return Load16(bytes);
}

// The order of the two end points selects a DXT1 block's mode: first above second means four
// colours, otherwise three colours and transparency at index 3. An adjustment can reverse that
// order, so the end points are sorted back into the block's mode and the indices remapped to keep
// naming the same colours.
class CAdjDxt1 final : public CAdjInterface {
public:
    CAdjDxt1() : CAdjInterface(GR_FORMAT_DXT1) {}
    void Adjust(uint8_t* bits, const Coord2u& dims, const ImgColorMatrixFixed& f) const override {
        // Rounding up counts partly covered blocks, so a 5 x 1 level has two and a 1 x 1 level
        // one.
        const size_t blocks = static_cast<size_t>((dims.x + 3) / 4) * ((dims.y + 3) / 4);
        for (size_t i = 0; i < blocks; ++i) {
            uint8_t* block = bits + 8 * i;
            const uint32_t c0 = Load16(block), c1 = Load16(block + 2);
            const uint32_t e0 = AdjustEndPoint(c0, f), e1 = AdjustEndPoint(c1, f);
            const bool four = c0 > c1;
            const uint32_t first = four ? std::max(e0, e1) : std::min(e0, e1);
            const uint32_t second = four ? std::min(e0, e1) : std::max(e0, e1);
            const bool swapped = first != e0;
            uint32_t indices = Load32(block + 4);
            // Equal end points would be read as three-colour mode, where index 3 is transparent;
            // index 0 everywhere keeps the block opaque.
            if (four && first == second) {
                indices = 0;
            } else if (swapped) {
                // Swapping the ends of a four-colour block exchanges 0 with 1 and 2 with 3, so
                // each low bit flips: index byte 0xE4 (0, 1, 2, 3 from the low end) becomes 0xB1
                // (1, 0, 3, 2). With three colours, 2 is the midpoint and 3 is transparent, so
                // both stay and 0xE4 becomes 0xE1.
                if (four) {
                    indices ^= 0x55555555u;
                } else {
                    // 0 and 1 exchanged where the high bit is clear.
                    indices ^= ~(indices >> 1) & 0x55555555u;
                }
            }
            Store16(block, first);
            Store16(block + 2, second);
            Store32(block + 4, indices);
        }
    }
};

// Handles 16-byte blocks whose first 8 bytes hold alpha and are left alone. The colour half has
// four colours whatever the order of its end points; the larger one is still stored first, with
// the indices flipped to match.
class CAdjDxtOther final : public CAdjInterface {
public:
    using CAdjInterface::CAdjInterface;
    void Adjust(uint8_t* bits, const Coord2u& dims, const ImgColorMatrixFixed& f) const override {
        const size_t blocks = static_cast<size_t>((dims.x + 3) / 4) * ((dims.y + 3) / 4);
        for (size_t i = 0; i < blocks; ++i) {
            uint8_t* half = bits + 16 * i + 8;
            uint32_t wideH, wideL;
            const uint32_t h = AdjustEndPoint(Load16(half), f, &wideH);
            const uint32_t l = AdjustEndPoint(Load16(half + 2), f, &wideL);
            uint32_t indices = Load32(half + 4);
            // The test uses the 8-bit values. If the ends merge only after narrowing, the four
            // colours are equal anyway and the indices can stay.
            if (wideH == wideL)
                indices = 0;
            else if (h < l)
                indices ^= 0x55555555u;
            Store16(half, std::max(h, l));
            Store16(half + 2, std::min(h, l));
            Store32(half + 4, indices);
        }
    }
};

class CAdjDxtRecomp final : public CAdjInterface {
public:
    CAdjDxtRecomp() : CAdjInterface(GR_FORMAT_DXTL) {}
    void Adjust(uint8_t* bits, const Coord2u& dims, const ImgColorMatrixFixed& f) const override {
        const size_t blocks = static_cast<size_t>((dims.x + 3) / 4) * ((dims.y + 3) / 4);
        uint8_t* block = bits;
        for (size_t i = 0; i < blocks; ++i) {
            uint32_t px[16];
            ImgDxtDecodeBlock(px, block, DXT_ALPHA_INTERP, DXT_COLOR_SCALED);
            for (uint32_t& p : px)
                p = Transform(p, f);
            uint32_t words[4], count = 0;
            ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_INTERP, DXT_COLOR_SCALED);
            for (uint32_t w = 0; w < count; ++w)
                Store32(block + 4 * w, words[w]);
            // The encoder's word count sets the step to the next block, so it has to match the
            // stored block size: four words make 16 bytes.
            block += 4 * count;
        }
    }
};

// Formats that share a pixel step still need an object each, because each adjuster carries its own
// format key and hash node.
CAdjLinear<AdjArgb> s_adjArgb(GR_FORMAT_ARGB_8888);
CAdjLinear<AdjArgb> s_adjXrgb(GR_FORMAT_XRGB_8888);
CAdjLinear<Adj4444> s_adj4444(GR_FORMAT_ARGB_4444);
CAdjLinear<Adj1555> s_adj1555(GR_FORMAT_ARGB_1555);
CAdjLinear<Adj888> s_adj888(GR_FORMAT_RGB_888);
CAdjLinear<Adj565> s_adj565(GR_FORMAT_RGB_565);
CAdjLinear<Adj555> s_adj555(GR_FORMAT_RGB_555);
CAdjLinear<AdjAl88> s_adjAl88(GR_FORMAT_AL_88);
CAdjLinear<AdjAl44> s_adjAl44(GR_FORMAT_AL_44);
CAdjLinear<AdjL8> s_adjAl8(GR_FORMAT_AL_8);
CAdjLinear<AdjL8> s_adjL8(GR_FORMAT_L_8);
CAdjDxt1 s_adjDxt1;
CAdjDxtOther s_adjDxt2(GR_FORMAT_DXT2);
CAdjDxtOther s_adjDxt3(GR_FORMAT_DXT3);
CAdjDxtOther s_adjDxt4(GR_FORMAT_DXT4);
CAdjDxtOther s_adjDxt5(GR_FORMAT_DXT5);
CAdjDxtRecomp s_adjDxtl;

CAdjInterface* const s_adjusters[] = {
    &s_adjArgb, &s_adjXrgb, &s_adj4444, &s_adj1555, &s_adj888,  &s_adj565,  &s_adj555,  &s_adjAl88, &s_adjAl44,
    &s_adjAl8,  &s_adjL8,   &s_adjDxt1, &s_adjDxt2, &s_adjDxt3, &s_adjDxt4, &s_adjDxt5, &s_adjDxtl,
};

// Never torn down, as the blit converters.
const TImgConverterTable<CAdjInterface>& Adjusters() {
    static TImgConverterTable<CAdjInterface>* const table = [] {
        auto* filled = new TImgConverterTable<CAdjInterface>;
        for (CAdjInterface* adjuster : s_adjusters)
            filled->Add(adjuster);
        return filled;
    }();
    return *table;
}

constexpr ImgColorMatrix IDENTITY = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};

}  // namespace

void ImgColorMatrixConcat(ImgColorMatrix* a, const ImgColorMatrix& b) {
    ImgColorMatrix out;
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 4; ++c) {
            // The offset column acts as if both matrices had a last row of 0, 0, 0, 1. Scale 2
            // offset 10 followed by scale 3 offset 5 gives scale 6 and offset 3 * 10 + 5 = 35.
            float sum = c == 3 ? b.m[r][3] : 0.0f;
            for (uint32_t k = 0; k < 3; ++k)
                sum += b.m[r][k] * a->m[k][c];
            out.m[r][c] = sum;
        }
    }
    *a = out;
}

void ImgAdjMatrixInit(ImgColorMatrix* matrix, float brightness, float contrast, float hue, float saturation,
                      float value) {
    *matrix = IDENTITY;
    // Neutral settings skip their step and leave an exact identity; a pass through the rounded
    // basis constants below could end just under 1, and truncation would then lower a channel by
    // one.
    if (brightness != 0.0f || contrast != 1.0f) {
        // Contrast pivots about 128: contrast 2 with brightness 0 gives an offset of -128, so 100
        // becomes 72. Brightness 0.5 at contrast 1 adds 128.
        const float offset = (2.0f * brightness + 1.0f - contrast) * 128.0f;
        const ImgColorMatrix l = {{{contrast, 0, 0, offset}, {0, contrast, 0, offset}, {0, 0, contrast, offset}}};
        ImgColorMatrixConcat(matrix, l);
    }
    if (hue != 0.0f || saturation != 1.0f || value != 1.0f) {
        // The rows are perpendicular unit vectors, two across the grey axis and the third along
        // it, so the transpose c2 is the inverse that leads back to blue, green and red.
        const ImgColorMatrix c1 = {{{0.707107f, 0.0f, -0.707107f, 0.0f},
                                    {-0.408248f, 0.816497f, -0.408248f, 0.0f},
                                    {0.57735f, 0.57735f, 0.57735f, 0.0f}}};
        ImgColorMatrix c2;
        for (uint32_t r = 0; r < 3; ++r) {
            for (uint32_t c = 0; c < 3; ++c)
                c2.m[r][c] = c1.m[c][r];
            c2.m[r][3] = 0.0f;
        }
        const float cs = saturation * std::cos(hue), sn = saturation * std::sin(hue);
        // Hue rotates the chroma plane, saturation scales it and value scales the grey axis. With
        // saturation 0 and value 1, channels 16, 32 and 48 all become their mean, 32, give or take
        // rounding.
        const ImgColorMatrix m = {{{cs, sn, 0, 0}, {-sn, cs, 0, 0}, {0, 0, value, 0}}};
        ImgColorMatrixConcat(matrix, c1);
        ImgColorMatrixConcat(matrix, m);
        ImgColorMatrixConcat(matrix, c2);
    }
}

const CAdjInterface* ImgAdjFind(uint32_t format) {
    return Adjusters().Find(format);
}

bool ImgAdjust(uint8_t* const* levels, uint32_t format, Coord2u dims, uint32_t levelCount,
               const ImgColorMatrix* matrix) {
    const auto fail = [](const char* text) {
        LogPrintf(LOG_ERROR, "Image adjustment refused: %s", text);
        return false;
    };
    if (format >= GR_FORMATS || !(ImgFmtClassify(format) & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE)))
        return fail("ImgFmtClassify(format) & (IMG_FMT_COLOR | IMG_FMT_LUMINANCE)");
    if (ImgFmtClassify(format) & IMG_FMT_PALETTED)
        return fail("!(ImgFmtClassify(format) & IMG_FMT_PALETTED)");
    if (!levelCount)
        return fail("levels");
    if (!matrix)
        return fail("matrix");
    const CAdjInterface* adj = ImgAdjFind(format);
    if (!adj)
        return fail("adj");
    // All the levels are checked before the first is changed, so a null one leaves the image
    // untouched.
    for (uint32_t level = 0; level < levelCount; ++level)
        if (!levels[level])
            return fail("levels[level]");
    ImgColorMatrixFixed fixed;
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            fixed.m[r][c] = static_cast<int32_t>(matrix->m[r][c] * 65536.0f);
    for (uint32_t level = 0; level < levelCount; ++level) {
        adj->Adjust(levels[level], dims, fixed);
        // Sizes halve, rounding down but never below 1: 4 x 8, 2 x 4, 1 x 2, 1 x 1.
        dims = Coord2u(std::max(1u, dims.x / 2), std::max(1u, dims.y / 2));
    }
    return true;
}
