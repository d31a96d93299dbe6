// Blending blits: the source drawn over the destination by the source's
// alpha, quantised to 16 levels. The result's alpha is the larger of the
// two alphas.

#include "Engine/Gr/Img/ImgBltPixel.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Img/ImgDxt.h"

#include <algorithm>

namespace {

using namespace ImgBltPx;

// Draws a source over a destination through static converter objects, each tied to a pair of
// formats and a set of flags. Two tables built at compile time hold channel values weighed by a
// 4-bit level; Blend takes two complementary rows from them, and the pixel converters call it
// between reading and writing a pixel. DXT destinations run the same step on decoded blocks, while
// formats without alpha are simply copied. The converters hold only settings fixed at
// construction, and they reach the registry through ImgBltAddBlendConverters. A start-up routine
// compares the tables with their formulas.
struct Tables {
    uint32_t blend[16][256];
    uint32_t expand[16];
};

// Only rows 0 to 7 come from the rounded division; the others are the remainder. Rounding both
// separately could overshoot: for v = 1 and a = 7 the formula gives 1, and for a = 8 it would give
// 1 again, a sum of 2. The subtraction makes row 8 hold 0 there.
constexpr Tables MakeTables() {
    Tables t{};
    for (uint32_t a = 0; a < 8; ++a)
        for (uint32_t v = 0; v < 256; ++v) {
            t.blend[a][v] = (v * a + 8) / 15;
            t.blend[15 - a][v] = v - t.blend[a][v];
        }
    // The multiplication repeats the 4-bit value in both digits of the top byte: 9 gives
    // 0x99000000 and 15 gives 0xFF000000.
    for (uint32_t a = 0; a < 16; ++a)
        t.expand[a] = a * 0x11000000u;
    return t;
}
// As a constexpr object it is ready before dynamic initialisers run, so code reading the tables
// does not depend on their order.
constexpr Tables TABLES = MakeTables();

// Example: s = 0x80FF0000 over d = 0xFF0000FF. Alpha 128 gives level 8, so red is row 8 of 255 =
// 136, blue is row 7 of 255 = 119, and the result is 0xFF880077. Complementary rows keep each sum
// within 255; a larger one would carry into the next channel, because Argb does not mask its
// arguments.
uint32_t Blend(uint32_t s, uint32_t d) {
    // Alphas 0 to 8 fall to level 0, which leaves the destination's colour as it is, though its
    // alpha may still rise to the source's.
    const uint32_t l = ImgAlphaLevel(ChA(s));
    const uint32_t* src = g_alphaBlendTable[l];
    const uint32_t* dst = g_alphaBlendTable[15 - l];
    return Argb(std::max(ChA(s), ChA(d)), src[ChR(s)] + dst[ChR(d)], src[ChG(s)] + dst[ChG(d)],
                src[ChB(s)] + dst[ChB(d)]);
}

// Wr and RdDest have to describe pixels of the same size, because the destination is stepped by
// Wr::BYTES for both the read and the write. The source has its own step, so the two formats may
// differ in width.
template <typename Wr, typename RdDest, typename RdSource>
class CBltBlendFull final : public CBltInterface {
public:
    CBltBlendFull(uint32_t destFormat, uint32_t sourceFormat) : CBltInterface(destFormat, sourceFormat, GR_BLT_BLEND) {}
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        uint8_t* d = static_cast<uint8_t*>(dest);
        const uint8_t* s = static_cast<const uint8_t*>(source);
        // The signed pitches are added once per row, so a negative pitch walks the rows backwards.
        for (uint32_t y = 0; y < dims->y; ++y, d += destPitch, s += sourcePitch)
            for (uint32_t x = 0; x < dims->x; ++x) {
                uint8_t* pixel = d + x * Wr::BYTES;
                Wr::Write(pixel, Blend(RdSource::Read(s + x * RdSource::BYTES), RdDest::Read(pixel)));
            }
    }
};

// ARGB 1555 onto itself: where the source's alpha bit is set it replaces
// the destination, else the destination stays.
class CBltBlendBool final : public CBltInterface {
public:
    CBltBlendBool() : CBltInterface(GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_1555, GR_BLT_BLEND) {}
    // No blending level is needed with a 1-bit alpha. A written pixel has its alpha bit set, since
    // Rd1555 widens the set bit to 255 and Wr1555 keeps the top bit.
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        uint8_t* d = static_cast<uint8_t*>(dest);
        const uint8_t* s = static_cast<const uint8_t*>(source);
        for (uint32_t y = 0; y < dims->y; ++y, d += destPitch, s += sourcePitch)
            for (uint32_t x = 0; x < dims->x; ++x)
                if (Load16(s + 2 * x) & 0x8000)
                    Wr1555::Write(d + 2 * x, Rd1555::Read(s + 2 * x));
    }
};

// Pixels blended onto DXT blocks: each block decoded, the pixels inside
// the region blended, the block encoded again. With
// GR_BLT_PRESERVE_DEST_ALPHA the destination's alpha is kept.
template <typename Rd>
class CBltBlendToDxt final : public CBltInterface {
public:
    // The block size follows the destination format: 8 bytes for DXT1 and DXTA, 16 for the rest.
    // It is the step between blocks in Blt, so a new 8-byte format has to be added to this test.
    CBltBlendToDxt(uint32_t destFormat, uint32_t sourceFormat, uint32_t bltFlags, uint32_t alphaEnc, uint32_t colorEnc)
        : CBltInterface(destFormat, sourceFormat, bltFlags),
          m_alphaEnc(alphaEnc),
          m_colorEnc(colorEnc),
          m_blockBytes(destFormat == GR_FORMAT_DXT1 || destFormat == GR_FORMAT_DXTA ? 8 : 16) {}
    // dest has to point at the first byte of a block, and destPitch counts bytes per row of
    // blocks, while sourcePitch counts bytes per row of pixels. A 6 by 5 region visits four
    // blocks, and the right-hand ones take only two source columns.
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        const bool keepAlpha = m_bltFlags & GR_BLT_PRESERVE_DEST_ALPHA;
        uint32_t px[16];
        for (uint32_t by = 0; by * 4 < dims->y; ++by) {
            uint8_t* block = static_cast<uint8_t*>(dest) + static_cast<ptrdiff_t>(by) * destPitch;
            for (uint32_t bx = 0; bx * 4 < dims->x; ++bx, block += m_blockBytes) {
                // The old block is decoded first both as the blend's destination and to fill the
                // pixels outside the region, which are encoded again with the others.
                ImgDxtDecodeBlock(px, block, m_alphaEnc, m_colorEnc);
                for (uint32_t y = 0; y < 4 && by * 4 + y < dims->y; ++y) {
                    const uint8_t* row = static_cast<const uint8_t*>(source) +
                                         static_cast<ptrdiff_t>(by * 4 + y) * sourcePitch;
                    for (uint32_t x = 0; x < 4 && bx * 4 + x < dims->x; ++x) {
                        // A reference into px, so the blended pixel replaces the decoded one. The
                        // old alpha in d has to be read before this assignment, as the next
                        // expression does.
                        uint32_t& d = px[y * 4 + x];
                        const uint32_t blended = Blend(Rd::Read(row + (bx * 4 + x) * Rd::BYTES), d);
                        d = keepAlpha ? (blended & 0x00FFFFFFu) | (d & 0xFF000000u) : blended;
                    }
                }
                // Four words suit a 16-byte block; an 8-byte block must yield two, or the store
                // would run into its neighbour.
                uint32_t words[4], count = 0;
                ImgDxtEncodeBlock(words, &count, px, m_alphaEnc, m_colorEnc);
                for (uint32_t i = 0; i < count; ++i)
                    Store32(block + 4 * i, words[i]);
            }
        }
    }

private:
    uint32_t m_alphaEnc, m_colorEnc, m_blockBytes;
};

// Each use defines two converters from ARGB 8888: the one ending in 1 takes the larger alpha, the
// one ending in 3 keeps the destination's.
#define BLT_BLEND_TO_DXT(name, format, alphaEnc, colorEnc)                                                      \
    CBltBlendToDxt<RdArgb> name##1(format, GR_FORMAT_ARGB_8888, GR_BLT_BLEND, alphaEnc, colorEnc);            \
    CBltBlendToDxt<RdArgb> name##3(format, GR_FORMAT_ARGB_8888, GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA, \
                                   alphaEnc, colorEnc)
BLT_BLEND_TO_DXT(s_blendOnDxt1_, GR_FORMAT_DXT1, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
BLT_BLEND_TO_DXT(s_blendOnDxt2_, GR_FORMAT_DXT2, DXT_ALPHA_EXPLICIT, DXT_COLOR_PREMULT);
BLT_BLEND_TO_DXT(s_blendOnDxt3_, GR_FORMAT_DXT3, DXT_ALPHA_EXPLICIT, DXT_COLOR_STRAIGHT);
BLT_BLEND_TO_DXT(s_blendOnDxt4_, GR_FORMAT_DXT4, DXT_ALPHA_INTERP, DXT_COLOR_PREMULT);
BLT_BLEND_TO_DXT(s_blendOnDxt5_, GR_FORMAT_DXT5, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT);
BLT_BLEND_TO_DXT(s_blendOnDxta_, GR_FORMAT_DXTA, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
BLT_BLEND_TO_DXT(s_blendOnDxtl_, GR_FORMAT_DXTL, DXT_ALPHA_INTERP, DXT_COLOR_SCALED);
#undef BLT_BLEND_TO_DXT
CBltBlendToDxt<Rd4444> s_blend4444OnDxt5(GR_FORMAT_DXT5, GR_FORMAT_ARGB_4444, GR_BLT_BLEND, DXT_ALPHA_INTERP,
                                         DXT_COLOR_STRAIGHT);

// Formats whose blend onto themselves is a copy: those without alpha (the
// source is opaque), and DXTA and DXTL blocks.
#define BLT_BLEND_COPY(name, bits, bw, bh, format) CBltNonConverting<bits, bw, bh> name(format, format, GR_BLT_BLEND)
BLT_BLEND_COPY(s_blend888, 24, 1, 1, GR_FORMAT_RGB_888);
BLT_BLEND_COPY(s_blend565, 16, 1, 1, GR_FORMAT_RGB_565);
BLT_BLEND_COPY(s_blend555, 16, 1, 1, GR_FORMAT_RGB_555);
BLT_BLEND_COPY(s_blendL8, 8, 1, 1, GR_FORMAT_L_8);
BLT_BLEND_COPY(s_blendVu88, 16, 1, 1, GR_FORMAT_VU_88);
// For 4 by 4 blocks the width is rounded up to whole blocks: 6 pixels at 4 bits make 8 * 4 * 4 / 8
// = 16 bytes, two DXTA blocks.
BLT_BLEND_COPY(s_blendDxta, 4, 4, 4, GR_FORMAT_DXTA);
BLT_BLEND_COPY(s_blendDxtl, 8, 4, 4, GR_FORMAT_DXTL);
#undef BLT_BLEND_COPY

// The template arguments run writer, destination reader, source reader, and the constructor
// likewise takes the destination format before the source format.
CBltBlendFull<WrArgb, RdArgb, RdArgb> s_blendArgb(GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_8888);
CBltBlendFull<WrArgb, RdArgb, RdArgb> s_blendXrgb(GR_FORMAT_XRGB_8888, GR_FORMAT_XRGB_8888);
CBltBlendFull<WrArgb, RdArgb, RdArgb> s_blendArgbOnXrgb(GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888);
CBltBlendFull<Wr4444, Rd4444, Rd4444> s_blend4444(GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_4444);
CBltBlendFull<Wr4444, Rd4444, RdArgb> s_blendArgbOn4444(GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888);
CBltBlendBool s_blend1555;
// The colour is blended by level, but the stored alpha bit is set only from 128 up. Source alpha
// 100 over a transparent pixel mixes at level 6 and the pixel stays transparent.
CBltBlendFull<Wr1555, Rd1555, RdArgb> s_blendArgbOn1555(GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888);
CBltBlendFull<Wr888, Rd888, RdArgb> s_blendArgbOn888(GR_FORMAT_RGB_888, GR_FORMAT_ARGB_8888);
CBltBlendFull<Wr565, Rd565, RdArgb> s_blendArgbOn565(GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888);
CBltBlendFull<Wr555, Rd555, RdArgb> s_blendArgbOn555(GR_FORMAT_RGB_555, GR_FORMAT_ARGB_8888);
// Grey survives WrAl88 exactly: the luminance weights add up to 65793, and v * 65793 >> 16 is v
// for 0 to 255.
CBltBlendFull<WrAl88, RdAl88, RdAl88> s_blendAl88(GR_FORMAT_AL_88, GR_FORMAT_AL_88);
CBltBlendFull<WrAl88, RdAl88, RdArgb> s_blendArgbOnAl88(GR_FORMAT_AL_88, GR_FORMAT_ARGB_8888);
CBltBlendFull<WrAl44, RdAl44, RdAl44> s_blendAl44(GR_FORMAT_AL_44, GR_FORMAT_AL_44);
CBltBlendFull<WrAl44, RdAl44, RdArgb> s_blendArgbOnAl44(GR_FORMAT_AL_44, GR_FORMAT_ARGB_8888);
// RdAl8 puts the byte in all four channels, so a source pixel's brightness is also its blend
// level. WrL8 stores only the luminance.
CBltBlendFull<WrL8, RdAl8, RdAl8> s_blendAl8(GR_FORMAT_AL_8, GR_FORMAT_AL_8);
CBltBlendFull<WrL8, RdAl8, RdArgb> s_blendArgbOnAl8(GR_FORMAT_AL_8, GR_FORMAT_ARGB_8888);
CBltBlendFull<WrL8, RdL8, RdArgb> s_blendArgbOnL8(GR_FORMAT_L_8, GR_FORMAT_ARGB_8888);
// Only the alpha is stored, so this blend amounts to the larger of the two bytes: 40 over 90
// leaves 90.
CBltBlendFull<WrA8, RdA8, RdA8> s_blendA8(GR_FORMAT_A_8, GR_FORMAT_A_8);
CBltBlendFull<WrA8, RdA8, RdArgb> s_blendArgbOnA8(GR_FORMAT_A_8, GR_FORMAT_ARGB_8888);

// A converter defined above is registered only if it is listed here.
CBltInterface* const s_blendConverters[] = {
    &s_blendArgb,     &s_blendXrgb,      &s_blendArgbOnXrgb, &s_blend4444,     &s_blendArgbOn4444,
    &s_blend1555,     &s_blendArgbOn1555, &s_blend888,       &s_blendArgbOn888, &s_blend565,
    &s_blendArgbOn565, &s_blend555,       &s_blendArgbOn555, &s_blendAl88,     &s_blendArgbOnAl88,
    &s_blendAl44,     &s_blendArgbOnAl44, &s_blendAl8,       &s_blendArgbOnAl8, &s_blendL8,
    &s_blendArgbOnL8, &s_blendA8,         &s_blendArgbOnA8,  &s_blendVu88,
    &s_blendOnDxt1_1, &s_blendOnDxt1_3, &s_blendOnDxt2_1, &s_blendOnDxt2_3, &s_blendOnDxt3_1, &s_blendOnDxt3_3,
    &s_blendOnDxt4_1, &s_blendOnDxt4_3, &s_blendOnDxt5_1, &s_blendOnDxt5_3, &s_blendOnDxta_1, &s_blendOnDxta_3,
    &s_blendOnDxtl_1, &s_blendOnDxtl_3, &s_blend4444OnDxt5, &s_blendDxta,      &s_blendDxtl,
};

StartupExitFn ImgAlphaSelfTestStartup() {
    ImgAlphaSelfTest();
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_GR_CONVERTERS, "Engine.ImgAlphaSelfTest", ImgAlphaSelfTestStartup);

}  // namespace

// References give the file-local tables external names without copying them.
const uint32_t (&g_alphaBlendTable)[16][256] = TABLES.blend;
const uint32_t (&g_alphaExpandTable)[16] = TABLES.expand;

// Taking the tables as arguments lets other tables be checked too; blend needs 16 rows and expand
// 16 entries. The second test uses the stored low row, so one wrong low entry beside a correct
// partner counts twice.
uint32_t ImgAlphaCheckTables(const uint32_t (*blend)[256], const uint32_t* expand) {
    uint32_t mismatches = 0;
    for (uint32_t alpha = 0; alpha < 8; ++alpha)
        for (uint32_t value = 0; value < 256; ++value) {
            if (blend[alpha][value] != (value * alpha + 0x8) / 0xf) {
                ++mismatches;
                AssertFail("g_alphaBlendTable[alpha][value] == (value * alpha + 0x8) / 0xf", __FILE__, __LINE__);
            }
            if (blend[0xf - alpha][value] != value - blend[alpha][value]) {
                ++mismatches;
                AssertFail("g_alphaBlendTable[0xf - alpha][value] == value - g_alphaBlendTable[alpha][value]",
                           __FILE__, __LINE__);
            }
        }
    for (uint32_t alpha = 0; alpha < 16; ++alpha)
        if (expand[alpha] != 0x11000000u * alpha) {
            ++mismatches;
            AssertFail("g_alphaExpandTable[alpha] == 0x11000000 * alpha", __FILE__, __LINE__);
        }
    return mismatches;
}

// The count is dropped here; a mismatch shows only through AssertFail.
void ImgAlphaSelfTest() {
    ImgAlphaCheckTables(g_alphaBlendTable, g_alphaExpandTable);
}

void ImgBltAddBlendConverters(TImgConverterTable<CBltInterface>* table) {
    ImgBltAddDxtBlendConverters(table);
    for (CBltInterface* converter : s_blendConverters)
        table->Add(converter);
}
