// Blending DXT blocks onto DXT blocks: an opaque source block replaces the
// destination, a transparent one leaves it, and only mixed blocks are
// decoded, blended pixel by pixel and encoded again.

#include "Engine/Gr/Img/ImgBltPixel.h"

#include <emmintrin.h>

namespace {

using namespace ImgBltPx;

// Blends compressed blocks onto compressed blocks, with one class per group of alpha encodings.
// CBltDxtBlend walks the region and hands each pair of blocks to the virtual Block of its
// subclass. Block first tries the cheap outcomes, copying the source or leaving the destination,
// and otherwise expands both palettes, mixes sixteen pixels into a local array and encodes them
// over the destination. The weights come from the shared 4-bit tables, except in the DXT5 form
// that keeps alpha, which uses all 8 bits and has a plain and an SSE2 path. Static instances are
// registered at the end.
constexpr uint32_t BOTH_FLAGS = GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_ALPHA;
constexpr uint32_t KEEP_RGB = GR_BLT_BLEND | GR_BLT_PRESERVE_DEST_RGB;

// The clamp matters for premultiplied sources, whose channels are not bounded by the level: 200
// added to a destination share of 170 gives 255, where 370 would spill into the next channel.
uint32_t SatAdd(uint32_t a, uint32_t b) { return std::min(255u, a + b); }

// The colour of a source pixel S over D at alpha level l; premultiplied
// sources are stored already weighed by their alpha.
uint32_t BlendColor(uint32_t s, uint32_t d, uint32_t l, bool premult) {
    // l indexes both tables directly and must lie in 0 to 15.
    const uint32_t* src = g_alphaBlendTable[l];
    const uint32_t* dst = g_alphaBlendTable[15 - l];
    // Only the destination is weighed here. At level 8, source 100 over destination 90 gives 100 +
    // 42 = 142; the straight form below gives 53 + 42 = 95. Both return alpha 0, so the caller can
    // OR its own in.
    if (premult)
        return Argb(0, SatAdd(ChR(s), dst[ChR(d)]), SatAdd(ChG(s), dst[ChG(d)]), SatAdd(ChB(s), dst[ChB(d)]));
    return Argb(0, SatAdd(src[ChR(s)], dst[ChR(d)]), SatAdd(src[ChG(s)], dst[ChG(d)]),
                SatAdd(src[ChB(s)], dst[ChB(d)]));
}

// Undoes the premultiplication, so that a DXT2 or DXT4 destination can be weighed like a straight
// colour: 60 stored at alpha 128 becomes (60 * 255 + 64) / 128 = 120. Alpha 0 leaves the colour
// unchanged, as there is nothing to divide by.
uint32_t StraightColor(uint32_t colour, uint32_t alpha) {
    return AlphaUnmult((colour & 0x00FFFFFFu) | alpha << 24) & 0x00FFFFFFu;
}

// The eight bytes hold sixteen 4-bit alphas, so two word comparisons test the whole block. A
// single alpha of 14 already sends it down the slow path.
bool ExplicitOpaque(const uint8_t* half) { return Load32(half) == 0xFFFFFFFFu && Load32(half + 4) == 0xFFFFFFFFu; }
bool ExplicitClear(const uint8_t* half) { return Load32(half) == 0 && Load32(half + 4) == 0; }

// The words stored, as many as the encoder gave.
uint32_t Encode(uint8_t* block, uint32_t* px, uint32_t alphaEnc, uint32_t colorEnc) {
    // px has to be complete before this call, since it overwrites the block from which the
    // destination palette and indices were read. The count tells the caller how large the stored
    // block was.
    uint32_t words[4], count = 0;
    ImgDxtEncodeBlock(words, &count, px, alphaEnc, colorEnc);
    for (uint32_t i = 0; i < count; ++i)
        Store32(block + 4 * i, words[i]);
    return count;
}

// Walks the blocks of a region, both sides at the same block position.
class CBltDxtBlend : public CBltInterface {
public:
    // DXT1 is the only format here treated as having 8-byte blocks; the other formats registered
    // in this file use 16. The sizes are separate because a 16-byte source may go onto a DXT1
    // destination.
    CBltDxtBlend(uint32_t destFormat, uint32_t sourceFormat, uint32_t bltFlags)
        : CBltInterface(destFormat, sourceFormat, bltFlags),
          m_destBytes(destFormat == GR_FORMAT_DXT1 ? 8 : 16),
          m_sourceBytes(sourceFormat == GR_FORMAT_DXT1 ? 8 : 16) {}
    // Final, so subclasses supply only Block. Blocks are handled whole: a 6 by 6 region touches
    // four blocks and blends all sixteen pixels of each, because Block is not told the dimensions.
    // Both pitches count bytes per row of blocks.
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const final {
        ForEachBlockPair(dest, destPitch, source, sourcePitch, *dims, m_destBytes, m_sourceBytes,
                         [this](uint8_t* d, const uint8_t* s) { Block(d, s); });
    }

protected:
    // d is both input and output, changed in place; returning without a write leaves the
    // destination as it was.
    virtual void Block(uint8_t* d, const uint8_t* s) const = 0;

private:
    uint32_t m_destBytes, m_sourceBytes;
};

// DXT1 onto DXT1; with GR_BLT_PRESERVE_DEST_ALPHA the destination keeps
// its transparent pixels.
class CBltBlendDxt1 final : public CBltDxtBlend {
public:
    explicit CBltBlendDxt1(uint32_t bltFlags) : CBltDxtBlend(GR_FORMAT_DXT1, GR_FORMAT_DXT1, bltFlags) {}

protected:
    void Block(uint8_t* d, const uint8_t* s) const override {
        const bool keepAlpha = m_bltFlags & GR_BLT_PRESERVE_DEST_ALPHA;
        // An index word of all ones means that every pixel uses entry 3. That entry is transparent
        // only in a three-colour block, hence the pairing with !four below.
        const bool four = FourColor(s), allClear = Load32(s + 4) == 0xFFFFFFFFu;
        // A four-colour block has no transparent entry, so all of it covers the destination. With
        // keepAlpha the copy would lose the destination's transparent pixels, so that case goes
        // pixel by pixel.
        if (!keepAlpha && four) {
            std::memcpy(d, s, 8);
            return;
        }
        if (!four && allClear)
            return;
        uint32_t sp[4], dp[4], px[BLOCK_PIXELS];
        ColorPalette(s, true, sp);
        ColorPalette(d, true, dp);
        for (uint32_t i = 0; i < BLOCK_PIXELS; ++i) {
            const uint32_t sourceIndex = ColorIndex(s, i), destPixel = dp[ColorIndex(d, i)];
            // Index 3 of a four-colour source is an ordinary opaque colour, which can arrive here
            // when keepAlpha is set. Without the !four test it would be taken for a hole.
            const bool clear = !four && sourceIndex == 3;
            if (clear)
                px[i] = destPixel;
            else if (keepAlpha)
                px[i] = (sp[sourceIndex] & 0x00FFFFFFu) | (destPixel & 0xFF000000u);
            else
                px[i] = sp[sourceIndex] | 0xFF000000u;
        }
        Encode(d, px, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    }
};

// Explicit alpha blocks (DXT2, DXT3) onto DXT2 or DXT3.
class CBltBlendDxt23 final : public CBltDxtBlend {
public:
    CBltBlendDxt23(uint32_t destFormat, uint32_t sourceFormat, uint32_t bltFlags)
        : CBltDxtBlend(destFormat, sourceFormat, bltFlags) {}

protected:
    void Block(uint8_t* d, const uint8_t* s) const override {
        const bool keepAlpha = m_bltFlags & GR_BLT_PRESERVE_DEST_ALPHA;
        // The alpha half is the first eight bytes and the colour half the next eight. At full
        // alpha premultiplied and straight colours are equal, so without keepAlpha a DXT2 block
        // can go into a DXT3 one unchanged.
        if (ExplicitOpaque(s)) {
            if (keepAlpha)
                std::memcpy(d + 8, s + 8, 8);
            else
                std::memcpy(d, s, 16);
            return;
        }
        if (ExplicitClear(s))
            return;
        // Two flags are needed because a DXT2 source may be blended onto DXT3: the source is then
        // added as stored, while the destination is already straight.
        const bool destPremult = m_destFormat == GR_FORMAT_DXT2, sourcePremult = m_sourceFormat == GR_FORMAT_DXT2;
        uint32_t sp[4], dp[4], sa[BLOCK_PIXELS], da[BLOCK_PIXELS], px[BLOCK_PIXELS];
        ColorPalette(s + 8, false, sp);
        ColorPalette(d + 8, false, dp);
        ExplicitAlphas(s, sa);
        ExplicitAlphas(d, da);
        for (uint32_t i = 0; i < BLOCK_PIXELS; ++i) {
            // ExplicitAlphas returns multiples of 17, so the division recovers the stored level
            // without rounding: 153 gives 9.
            const uint32_t as = sa[i] / 17, ad = da[i] / 17;
            uint32_t dc = dp[ColorIndex(d + 8, i)];
            if (destPremult)
                dc = StraightColor(dc, da[i]);
            const uint32_t colour = BlendColor(sp[ColorIndex(s + 8, i)], dc, as, sourcePremult);
            // With levels 9 over 4 the alpha becomes 0x99000000, or 0x44000000 when the
            // destination's is kept.
            px[i] = colour | g_alphaExpandTable[keepAlpha ? ad : std::max(as, ad)];
        }
        Encode(d, px, DXT_ALPHA_EXPLICIT, destPremult ? DXT_COLOR_PREMULT : DXT_COLOR_STRAIGHT);
    }
};

// Interpolated alpha blocks (DXT4, DXT5) onto themselves; with
// GR_BLT_PRESERVE_DEST_RGB only the alpha is blended.
class CBltBlendDxt45 final : public CBltDxtBlend {
public:
    // One format serves both sides, so a single premult flag in Block describes source and
    // destination alike.
    CBltBlendDxt45(uint32_t format, uint32_t bltFlags) : CBltDxtBlend(format, format, bltFlags) {}

protected:
    void Block(uint8_t* d, const uint8_t* s) const override {
        const bool keepAlpha = m_bltFlags & GR_BLT_PRESERVE_DEST_ALPHA;
        const bool keepRgb = m_bltFlags & GR_BLT_PRESERVE_DEST_RGB;
        // The class is found from the end points and indices, so uniform blocks skip both the
        // palettes and the encoder. For a transparent source the larger alpha is the destination's
        // own, so nothing has to be written.
        switch (ClassifyInterpAlpha(s)) {
            case DxtAlphaClass::OPAQUE:
                if (keepAlpha)
                    std::memcpy(d + 8, s + 8, 8);
                else if (keepRgb)
                    std::memcpy(d, s, 8);
                else
                    std::memcpy(d, s, 16);
                return;
            case DxtAlphaClass::TRANSPARENT: return;
            case DxtAlphaClass::MIXED: break;
        }
        const bool premult = m_destFormat == GR_FORMAT_DXT4;
        uint32_t sp[4], dp[4], sa[BLOCK_PIXELS], da[BLOCK_PIXELS], px[BLOCK_PIXELS];
        ColorPalette(s + 8, false, sp);
        ColorPalette(d + 8, false, dp);
        InterpAlphas(s, sa);
        InterpAlphas(d, da);
        for (uint32_t i = 0; i < BLOCK_PIXELS; ++i) {
            uint32_t dc = dp[ColorIndex(d + 8, i)];
            // BlendColor expects a straight destination, so a DXT4 colour is divided by its own
            // alpha first, whatever alpha the result will carry.
            if (premult)
                dc = StraightColor(dc, da[i]);
            const uint32_t colour =
                keepRgb ? dc & 0x00FFFFFFu : BlendColor(sp[ColorIndex(s + 8, i)], dc, ImgAlphaLevel(sa[i]), premult);
            // The 4-bit level weighs only the colour; the alpha stored keeps its 8 bits. Source
            // 100 over destination 40 mixes at level 6 but passes alpha 100 to the encoder. The
            // shift binds before the OR, so the choice of alpha is moved into the top byte first.
            px[i] = colour | (keepAlpha ? da[i] : std::max(sa[i], da[i])) << 24;
        }
        Encode(d, px, DXT_ALPHA_INTERP, premult ? DXT_COLOR_PREMULT : DXT_COLOR_STRAIGHT);
    }
};

// DXT5 onto DXT5 keeping the destination's alpha half, by the full 8-bit
// source alpha; only the colour half is written. The SSE2 form works on
// four pixels at a time in 16-bit lanes.
class CBltBlendDxt5 final : public CBltDxtBlend {
public:
    // Formats and flags are fixed because Block keeps the destination's alpha without testing
    // m_bltFlags. sse2 only selects the arithmetic; the processor is not checked here.
    explicit CBltBlendDxt5(bool sse2) : CBltDxtBlend(GR_FORMAT_DXT5, GR_FORMAT_DXT5, BOTH_FLAGS), m_sse2(sse2) {}
    bool Sse2() const { return m_sse2; }

protected:
    void Block(uint8_t* d, const uint8_t* s) const override {
        switch (ClassifyInterpAlpha(s)) {
            case DxtAlphaClass::OPAQUE: std::memcpy(d + 8, s + 8, 8); return;
            case DxtAlphaClass::TRANSPARENT: return;
            case DxtAlphaClass::MIXED: break;
        }
        // The destination's alphas are not decoded: they take no part in the mix and their half is
        // not rewritten.
        uint32_t sp[4], dp[4], sa[BLOCK_PIXELS], source[BLOCK_PIXELS], destination[BLOCK_PIXELS], px[BLOCK_PIXELS];
        ColorPalette(s + 8, false, sp);
        ColorPalette(d + 8, false, dp);
        InterpAlphas(s, sa);
        for (uint32_t i = 0; i < BLOCK_PIXELS; ++i) {
            source[i] = sp[ColorIndex(s + 8, i)];
            destination[i] = dp[ColorIndex(d + 8, i)];
        }
        if (m_sse2)
            BlendSse2(source, destination, sa, px);
        else
            BlendPlain(source, destination, sa, px);
        // Only the colour half is encoded and stored at d + 8, so the alpha half stays bit for
        // bit, where a full encode would have to compress it again.
        DxtColorBlock colour;
        ImgDxtEncodeColorFast(&colour, px);
        std::memcpy(d + 8, &colour, 8);
    }

private:
    static void BlendPlain(const uint32_t* s, const uint32_t* d, const uint32_t* a, uint32_t* out) {
        for (uint32_t i = 0; i < BLOCK_PIXELS; ++i) {
            // The weighted sum is divided once and rounded down: source 100 over 50 at alpha 128
            // is (12800 + 6350) / 255 = 75.
            const auto c = [&](uint32_t sc, uint32_t dc) { return (sc * a[i] + dc * (255 - a[i])) / 255; };
            out[i] = 0xFF000000u | Argb(0, c(ChR(s[i]), ChR(d[i])), c(ChG(s[i]), ChG(d[i])), c(ChB(s[i]), ChB(d[i])));
        }
    }
    static void BlendSse2(const uint32_t* s, const uint32_t* d, const uint32_t* a, uint32_t* out) {
        const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(128), full = _mm_set1_epi16(255);
        // Divides by 255 to the nearest whole number, using shifts. The largest product, 65025,
        // reaches 65407 after both additions, which still fits an unsigned 16-bit lane; the shifts
        // must be logical, as such values have the top bit set. Each product is rounded by itself,
        // so a result may differ from BlendPlain's: source 1 over 0 at alpha 128 gives 1 here and
        // 0 there.
        const auto div255 = [&](__m128i x) {
            const __m128i t = _mm_add_epi16(x, round);
            return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
        };
        for (uint32_t i = 0; i < BLOCK_PIXELS; i += 2) {
            // Two pixels, eight 16-bit lanes; the alpha spread over each pixel's lanes.
            const __m128i sv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i)), zero);
            const __m128i dv = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i)), zero);
            // The arguments run from the highest lane to the lowest, so the zeros fall on the two
            // alpha lanes and the alphas on blue, green and red.
            const __m128i av = _mm_set_epi16(0, static_cast<int16_t>(a[i + 1]), static_cast<int16_t>(a[i + 1]),
                                             static_cast<int16_t>(a[i + 1]), 0, static_cast<int16_t>(a[i]),
                                             static_cast<int16_t>(a[i]), static_cast<int16_t>(a[i]));
            const __m128i inv = _mm_sub_epi16(full, av);
            // Packing against zero leaves the two pixels in the low eight bytes, which is the part
            // stored below.
            const __m128i sum = _mm_adds_epu8(_mm_packus_epi16(div255(_mm_mullo_epi16(sv, av)), zero),
                                              _mm_packus_epi16(div255(_mm_mullo_epi16(dv, inv)), zero));
            uint32_t two[2];
            _mm_storel_epi64(reinterpret_cast<__m128i*>(two), sum);
            // The lanes carry no useful alpha, so the pixels are made opaque before the colour
            // encoder sees them.
            out[i] = two[0] | 0xFF000000u;
            out[i + 1] = two[1] | 0xFF000000u;
        }
    }

    bool m_sse2;
};

// DXT2 or DXT3 onto DXT1: the alpha is the larger of the source's and the
// destination's, and below 128 the pixel becomes transparent.
class CBltBlendDxt23To1 final : public CBltDxtBlend {
public:
    explicit CBltBlendDxt23To1(uint32_t sourceFormat) : CBltDxtBlend(GR_FORMAT_DXT1, sourceFormat, GR_BLT_BLEND) {}

protected:
    void Block(uint8_t* d, const uint8_t* s) const override {
        if (ExplicitOpaque(s)) {
            std::memcpy(d, s + 8, 8);
            return;
        }
        if (ExplicitClear(s))
            return;
        uint32_t sp[4], dp[4], sa[BLOCK_PIXELS], px[BLOCK_PIXELS];
        ColorPalette(s + 8, false, sp);
        // The destination palette is read as DXT1, giving alphas of 0 or 255; the source's alpha
        // comes from its own half instead.
        ColorPalette(d, true, dp);
        ExplicitAlphas(s, sa);
        const bool premult = m_sourceFormat == GR_FORMAT_DXT2;
        for (uint32_t i = 0; i < BLOCK_PIXELS; ++i) {
            const uint32_t dest = dp[ColorIndex(d, i)];
            // The OR acts as a maximum because the destination's alpha is 0 or 255. Over a
            // transparent pixel, source level 7 gives 119 and stays transparent, while level 8
            // gives 136 and turns opaque.
            px[i] = BlendColor(sp[ColorIndex(s + 8, i)], dest, sa[i] / 17, premult) |
                    ((sa[i] << 24) | (dest & 0xFF000000u));
        }
        Encode(d, px, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
    }
};

// DXT5 onto DXT1 keeping the destination's alpha.
class CBltBlendDxt45To1 final : public CBltDxtBlend {
public:
    CBltBlendDxt45To1() : CBltDxtBlend(GR_FORMAT_DXT1, GR_FORMAT_DXT5, BOTH_FLAGS) {}

protected:
    void Block(uint8_t* d, const uint8_t* s) const override {
        const DxtAlphaClass c = ClassifyInterpAlpha(s);
        if (c == DxtAlphaClass::OPAQUE && FourColor(d)) {
            std::memcpy(d, s + 8, 8);
            return;
        }
        if (c == DxtAlphaClass::TRANSPARENT)
            return;
        uint32_t sp[4], dp[4], sa[BLOCK_PIXELS], px[BLOCK_PIXELS];
        ColorPalette(s + 8, false, sp);
        ColorPalette(d, true, dp);
        InterpAlphas(s, sa);
        for (uint32_t i = 0; i < BLOCK_PIXELS; ++i) {
            const uint32_t dest = dp[ColorIndex(d, i)];
            // The source colour is DXT5 and therefore straight, hence false. A transparent
            // destination pixel gets a mixed colour but keeps alpha 0.
            px[i] = BlendColor(sp[ColorIndex(s + 8, i)], dest, ImgAlphaLevel(sa[i]), false) | (dest & 0xFF000000u);
        }
        // A DXT1 block is two words; more would reach into the next block.
        const uint32_t resultCount = Encode(d, px, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
        ASSERTMSG(resultCount == 2, "resultCount == 2");
    }
};

CBltBlendDxt1 s_dxt1OnDxt1(GR_BLT_BLEND);
CBltBlendDxt1 s_dxt1OnDxt1KeepAlpha(BOTH_FLAGS);
CBltBlendDxt23 s_dxt2OnDxt2(GR_FORMAT_DXT2, GR_FORMAT_DXT2, GR_BLT_BLEND);
CBltBlendDxt23 s_dxt2OnDxt2KeepAlpha(GR_FORMAT_DXT2, GR_FORMAT_DXT2, BOTH_FLAGS);
CBltBlendDxt23 s_dxt3OnDxt3(GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_BLEND);
CBltBlendDxt23 s_dxt3OnDxt3KeepAlpha(GR_FORMAT_DXT3, GR_FORMAT_DXT3, BOTH_FLAGS);
// Of the mixed explicit-alpha pairs only DXT2 onto DXT3 is provided.
CBltBlendDxt23 s_dxt2OnDxt3(GR_FORMAT_DXT3, GR_FORMAT_DXT2, GR_BLT_BLEND);
CBltBlendDxt23 s_dxt2OnDxt3KeepAlpha(GR_FORMAT_DXT3, GR_FORMAT_DXT2, BOTH_FLAGS);
CBltBlendDxt45 s_dxt4OnDxt4(GR_FORMAT_DXT4, GR_BLT_BLEND);
CBltBlendDxt45 s_dxt4OnDxt4KeepAlpha(GR_FORMAT_DXT4, BOTH_FLAGS);
CBltBlendDxt45 s_dxt5OnDxt5(GR_FORMAT_DXT5, GR_BLT_BLEND);
CBltBlendDxt5 s_dxt5OnDxt5KeepAlphaSse2(true);
CBltBlendDxt5 s_dxt5OnDxt5KeepAlpha(false);
// This form exists for DXT5 only. Its colours are straight, so the alpha can change while the
// colour stays; a premultiplied colour would depend on the alpha.
CBltBlendDxt45 s_dxt5OnDxt5KeepRgb(GR_FORMAT_DXT5, KEEP_RGB);
CBltBlendDxt23To1 s_dxt2OnDxt1(GR_FORMAT_DXT2);
CBltBlendDxt23To1 s_dxt3OnDxt1(GR_FORMAT_DXT3);
CBltBlendDxt45To1 s_dxt5OnDxt1KeepAlpha;

}  // namespace

// The array is local, but the pointers given to the table refer to static objects and outlive the
// call. The two DXT5 forms that keep alpha are left out of the array because they share formats
// and flags and need their own order.
void ImgBltAddDxtBlendConverters(TImgConverterTable<CBltInterface>* table) {
    CBltInterface* const converters[] = {
        &s_dxt1OnDxt1,          &s_dxt1OnDxt1KeepAlpha, &s_dxt2OnDxt2,          &s_dxt2OnDxt2KeepAlpha,
        &s_dxt3OnDxt3,          &s_dxt3OnDxt3KeepAlpha, &s_dxt2OnDxt3,          &s_dxt2OnDxt3KeepAlpha,
        &s_dxt4OnDxt4,          &s_dxt4OnDxt4KeepAlpha, &s_dxt5OnDxt5,          &s_dxt5OnDxt5KeepRgb,
        &s_dxt2OnDxt1,          &s_dxt3OnDxt1,          &s_dxt5OnDxt1KeepAlpha,
    };
    for (CBltInterface* converter : converters)
        table->Add(converter);
    // The SSE2 form first, so that it serves where the processor has it.
    table->AddSse2(&s_dxt5OnDxt5KeepAlphaSse2);
    table->Add(&s_dxt5OnDxt5KeepAlpha);
}

// The choice follows the argument alone, so a caller asking for the SSE2 form must know that the
// processor can run it. The object returned is static and not the caller's to delete.
const CBltInterface* ImgBltDxt5KeepAlphaForm(bool sse2) {
    return sse2 ? static_cast<const CBltInterface*>(&s_dxt5OnDxt5KeepAlphaSse2) : &s_dxt5OnDxt5KeepAlpha;
}
