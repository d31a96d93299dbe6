#pragma once
// The pixel policies shared by the blit converters: readers that widen a
// pixel of a format to ARGB 8888 and writers that narrow ARGB 8888 into a
// format, and the same-format copy.

#include "Core/Basics/Math.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgPrec.h"
#include "Engine/Gr/Img/ImgDxt.h"

#include <algorithm>
#include <cstring>

namespace ImgBltPx {

inline uint32_t ChB(uint32_t p) { return p & 0xFF; }
inline uint32_t ChG(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t ChR(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t ChA(uint32_t p) { return p >> 24; }
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

inline uint32_t Load16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
inline uint32_t Load24(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16); }
inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Store24(uint8_t* p, uint32_t v) {
    Store16(p, v);
    p[2] = static_cast<uint8_t>(v >> 16);
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// L = (14443 R + 46649 G + 4701 B) >> 16: white gives 255.
inline uint32_t ToLum(uint32_t p) { return (14443 * ChR(p) + 46649 * ChG(p) + 4701 * ChB(p)) >> 16; }

inline uint32_t Up5(uint32_t v) { return EQ_UP(8, 5, v); }
inline uint32_t Up6(uint32_t v) { return EQ_UP(8, 6, v); }
inline uint32_t Up4(uint32_t v) { return EQ_UP(8, 4, v); }
inline uint32_t Dn4(uint32_t v) { return EQ_DN(4, 8, v); }
inline uint32_t Dn5(uint32_t v) { return EQ_DN(5, 8, v); }
inline uint32_t Dn6(uint32_t v) { return EQ_DN(6, 8, v); }

// A half or single float clamped to [0, 1] (NaN and values above 1 give 1),
// scaled to 0..255 and rounded down.
inline uint32_t UnitToByte(float v) {
    if (!(v <= 1.0f))
        return 255;
    if (v <= 0.0f)
        return 0;
    return MathFloorToUnsigned(v * 255.0f);
}

// A normalised float value rounded down into 0..255, whatever it is.
inline uint32_t ScaledToByte(float v) {
    if (!(v >= 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return MathFloorToUnsigned(v);
}

// Pixel readers (a source pixel to ARGB 8888) and writers (ARGB 8888 to a
// destination pixel), by format.
struct RdArgb {
    static constexpr uint32_t BYTES = 4;
    static uint32_t Read(const uint8_t* p) { return Load32(p); }
};
struct WrArgb {
    static constexpr uint32_t BYTES = 4;
    static void Write(uint8_t* p, uint32_t v) { Store32(p, v); }
};
struct RdXrgb {
    static constexpr uint32_t BYTES = 4;
    static uint32_t Read(const uint8_t* p) { return Load32(p) | 0xFF000000u; }
};
struct Rd2101010 {
    static constexpr uint32_t BYTES = 4;
    static uint32_t Read(const uint8_t* p) {
        const uint32_t v = Load32(p);
        return Argb((v >> 30) * 85, EQ_DN(8, 10, (v >> 20) & 0x3FF), EQ_DN(8, 10, (v >> 10) & 0x3FF),
                    EQ_DN(8, 10, v & 0x3FF));
    }
};
struct Rd4444 {
    static constexpr uint32_t BYTES = 2;
    static uint32_t Read(const uint8_t* p) {
        const uint32_t v = Load16(p);
        return Argb(Up4(v >> 12), Up4((v >> 8) & 15), Up4((v >> 4) & 15), Up4(v & 15));
    }
};
struct Wr4444 {
    static constexpr uint32_t BYTES = 2;
    static void Write(uint8_t* p, uint32_t v) {
        Store16(p, Dn4(ChA(v)) << 12 | Dn4(ChR(v)) << 8 | Dn4(ChG(v)) << 4 | Dn4(ChB(v)));
    }
};
struct Rd1555 {
    static constexpr uint32_t BYTES = 2;
    static uint32_t Read(const uint8_t* p) {
        const uint32_t v = Load16(p);
        return Argb(v & 0x8000 ? 255 : 0, Up5((v >> 10) & 31), Up5((v >> 5) & 31), Up5(v & 31));
    }
};
struct Wr1555 {
    static constexpr uint32_t BYTES = 2;
    static void Write(uint8_t* p, uint32_t v) {
        Store16(p, (ChA(v) >> 7) << 15 | Dn5(ChR(v)) << 10 | Dn5(ChG(v)) << 5 | Dn5(ChB(v)));
    }
};
struct Rd888 {
    static constexpr uint32_t BYTES = 3;
    static uint32_t Read(const uint8_t* p) { return Load24(p) | 0xFF000000u; }
};
struct Wr888 {
    static constexpr uint32_t BYTES = 3;
    static void Write(uint8_t* p, uint32_t v) { Store24(p, v); }
};
struct Rd565 {
    static constexpr uint32_t BYTES = 2;
    static uint32_t Read(const uint8_t* p) {
        const uint32_t v = Load16(p);
        return Argb(255, Up5(v >> 11), Up6((v >> 5) & 63), Up5(v & 31));
    }
};
struct Wr565 {
    static constexpr uint32_t BYTES = 2;
    static void Write(uint8_t* p, uint32_t v) { Store16(p, Dn5(ChR(v)) << 11 | Dn6(ChG(v)) << 5 | Dn5(ChB(v))); }
};
struct Rd555 {
    static constexpr uint32_t BYTES = 2;
    static uint32_t Read(const uint8_t* p) {
        const uint32_t v = Load16(p);
        return Argb(255, Up5((v >> 10) & 31), Up5((v >> 5) & 31), Up5(v & 31));
    }
};
struct Wr555 {
    static constexpr uint32_t BYTES = 2;
    static void Write(uint8_t* p, uint32_t v) { Store16(p, Dn5(ChR(v)) << 10 | Dn5(ChG(v)) << 5 | Dn5(ChB(v))); }
};
struct RdAl88 {
    static constexpr uint32_t BYTES = 2;
    static uint32_t Read(const uint8_t* p) { return Argb(p[1], p[0], p[0], p[0]); }
};
struct WrAl88 {
    static constexpr uint32_t BYTES = 2;
    static void Write(uint8_t* p, uint32_t v) { Store16(p, ChA(v) << 8 | ToLum(v)); }
};
struct RdAl44 {
    static constexpr uint32_t BYTES = 1;
    static uint32_t Read(const uint8_t* p) {
        const uint32_t l = Up4(p[0] & 15);
        return Argb(Up4(p[0] >> 4), l, l, l);
    }
};
struct WrAl44 {
    static constexpr uint32_t BYTES = 1;
    static void Write(uint8_t* p, uint32_t v) { p[0] = static_cast<uint8_t>(Dn4(ChA(v)) << 4 | Dn4(ToLum(v))); }
};
struct RdAl8 {
    static constexpr uint32_t BYTES = 1;
    static uint32_t Read(const uint8_t* p) { return p[0] * 0x01010101u; }
};
struct RdL8 {
    static constexpr uint32_t BYTES = 1;
    static uint32_t Read(const uint8_t* p) { return 0xFF000000u | p[0] * 0x010101u; }
};
struct WrL8 {
    static constexpr uint32_t BYTES = 1;
    static void Write(uint8_t* p, uint32_t v) { p[0] = static_cast<uint8_t>(ToLum(v)); }
};
struct RdA8 {
    static constexpr uint32_t BYTES = 1;
    static uint32_t Read(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 24 | 0x00FFFFFFu; }
};
struct WrA8 {
    static constexpr uint32_t BYTES = 1;
    static void Write(uint8_t* p, uint32_t v) { p[0] = static_cast<uint8_t>(ChA(v)); }
};
// One red half float, shown as grey like the other one-channel float format,
// clamped to [0, 1] like the four-channel half floats.
struct RdR16F {
    static constexpr uint32_t BYTES = 2;
    static uint32_t Read(const uint8_t* p) {
        const uint32_t v = UnitToByte(MathHalfToFloat(static_cast<uint16_t>(Load16(p))));
        return 0xFF000000u | v * 0x010101u;
    }
};
struct RdArgb16F {
    static constexpr uint32_t BYTES = 8;
    static uint32_t Read(const uint8_t* p) {
        const auto half = [p](uint32_t i) { return UnitToByte(MathHalfToFloat(static_cast<uint16_t>(Load16(p + 2 * i)))); };
        return Argb(half(3), half(0), half(1), half(2));
    }
};
struct RdVu88 {
    static constexpr uint32_t BYTES = 2;
    static uint32_t Read(const uint8_t* p) { return Argb(255, p[0] ^ 0x80u, p[1] ^ 0x80u, 255); }
};
struct WrVu88 {
    static constexpr uint32_t BYTES = 2;
    static void Write(uint8_t* p, uint32_t v) {
        p[0] = static_cast<uint8_t>(ChR(v) - 128);
        p[1] = static_cast<uint8_t>(ChG(v) - 128);
    }
};
struct WrR32F {
    static constexpr uint32_t BYTES = 4;
    static void Write(uint8_t* p, uint32_t v) {
        const float f = static_cast<float>(ChR(v)) * 0.003921569f;
        std::memcpy(p, &f, 4);
    }
};

//============================================================================
// Blocks
//============================================================================

constexpr uint32_t BLOCK_PIXELS = 16;

inline uint32_t Widen565(uint32_t c) {
    return Argb(0, Up5(c >> 11), Up6((c >> 5) & 63), Up5(c & 31));
}

// The colour palette of a colour half. In a DXT1 block the entries are
// opaque and a three-colour block's entry 3 is transparent; in a 16-byte
// block the entries carry no alpha and entries 2 and 3 agree.
inline void ColorPalette(const uint8_t* half, bool dxt1, uint32_t pal[4]) {
    const uint32_t c0 = Load16(half), c1 = Load16(half + 2);
    const uint32_t p0 = Widen565(c0), p1 = Widen565(c1);
    // 10 bits per channel so that the sums do not carry.
    const auto lanes = [](uint32_t p) { return ChR(p) << 20 | ChG(p) << 10 | ChB(p); };
    const auto back = [](uint32_t l, uint32_t div) {
        return Argb(0, ((l >> 20) & 0x3FF) / div, ((l >> 10) & 0x3FF) / div, (l & 0x3FF) / div);
    };
    const uint32_t l0 = lanes(p0), l1 = lanes(p1), one = 1 << 20 | 1 << 10 | 1;
    pal[0] = p0;
    pal[1] = p1;
    if (c0 > c1) {
        pal[2] = back(2 * l0 + l1 + one, 3);
        pal[3] = back(l0 + 2 * l1 + one, 3);
    } else {
        pal[2] = back(l0 + l1 + one, 2);
        pal[3] = pal[2];
    }
    if (dxt1) {
        for (uint32_t i = 0; i < 4; ++i)
            pal[i] |= 0xFF000000u;
        if (c0 <= c1)
            pal[3] &= 0x00FFFFFFu;
    }
}

inline uint32_t ColorIndex(const uint8_t* half, uint32_t i) { return (Load32(half + 4) >> (2 * i)) & 3; }

inline void InterpAlphas(const uint8_t* half, uint32_t alphas[BLOCK_PIXELS]) {
    uint32_t values[8];
    ImgDxtAlphaPalette(values, half[0], half[1]);
    uint64_t bits = 0;
    std::memcpy(&bits, half + 2, 6);
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        alphas[i] = values[(bits >> (3 * i)) & 7];
}

inline uint32_t InterpIndex(const uint8_t* half, uint32_t i) {
    uint64_t bits = 0;
    std::memcpy(&bits, half + 2, 6);
    return (bits >> (3 * i)) & 7;
}

inline void ExplicitAlphas(const uint8_t* half, uint32_t alphas[BLOCK_PIXELS]) {
    uint64_t bits;
    std::memcpy(&bits, half, 8);
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        alphas[i] = static_cast<uint32_t>((bits >> (4 * i)) & 15) * 17;
}

inline uint32_t AlphaUnmult(uint32_t p) {
    const uint32_t a = ChA(p);
    if (!a)
        return p;
    const auto c = [a](uint32_t v) { return std::min(255u, (v * 255 + a / 2) / a); };
    return Argb(a, c(ChR(p)), c(ChG(p)), c(ChB(p)));
}

inline bool FourColor(const uint8_t* colorHalf) { return Load16(colorHalf) > Load16(colorHalf + 2); }

enum class DxtAlphaClass { OPAQUE, TRANSPARENT, MIXED };

// An interpolated alpha half classified from its end points and indices,
// without decoding it: every value 255, every value 0, or neither.
inline DxtAlphaClass ClassifyInterpAlpha(const uint8_t* half) {
    const uint32_t a0 = half[0], a1 = half[1];
    bool all0 = true, all1 = true, all6 = true, all7 = true, any6 = false, any7 = false;
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i) {
        const uint32_t index = InterpIndex(half, i);
        all0 &= index == 0;
        all1 &= index == 1;
        all6 &= index == 6;
        all7 &= index == 7;
        any6 |= index == 6;
        any7 |= index == 7;
    }
    if ((a0 == 255 && all0) || (a0 <= a1 && all7) || (a0 == 255 && a1 == 255 && !any6))
        return DxtAlphaClass::OPAQUE;
    if ((a0 == 0 && all0) || (a1 == 0 && all1) || (a0 <= a1 && all6) || (a0 == 0 && a1 == 0 && !any7))
        return DxtAlphaClass::TRANSPARENT;
    return DxtAlphaClass::MIXED;
}

// Every block of a region on both sides, at the same block position.
template <typename Fn>
void ForEachBlockPair(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch, const Coord2u& dims,
                      uint32_t destBytes, uint32_t sourceBytes, Fn fn) {
    for (uint32_t by = 0; by * 4 < dims.y; ++by) {
        uint8_t* d = static_cast<uint8_t*>(dest) + static_cast<ptrdiff_t>(by) * destPitch;
        const uint8_t* s = static_cast<const uint8_t*>(source) + static_cast<ptrdiff_t>(by) * sourcePitch;
        for (uint32_t bx = 0; bx * 4 < dims.x; ++bx, d += destBytes, s += sourceBytes)
            fn(d, s);
    }
}

// A same-format copy; tight regions move as one block.
template <uint32_t BITS, uint32_t BW, uint32_t BH>
class CBltNonConverting final : public CBltInterface {
public:
    using CBltInterface::CBltInterface;
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        if (!dims->x || !dims->y)
            return;
        const uint32_t rowBytes = ImgRoundUp(dims->x, BW) * BH * BITS / 8;
        const uint32_t rows = (dims->y + BH - 1) / BH;
        uint8_t* d = static_cast<uint8_t*>(dest);
        const uint8_t* s = static_cast<const uint8_t*>(source);
        if (destPitch == static_cast<int32_t>(rowBytes) && sourcePitch == static_cast<int32_t>(rowBytes)) {
            std::memcpy(d, s, static_cast<size_t>(rowBytes) * rows);
            return;
        }
        for (uint32_t y = 0; y < rows; ++y, d += destPitch, s += sourcePitch)
            std::memcpy(d, s, rowBytes);
    }
};

}  // namespace ImgBltPx

// The blend tables: g_alphaBlendTable[a][v] is v weighed by the 4-bit
// alpha level a (rows a and 15 - a add up to v); g_alphaExpandTable[a] is
// a 4-bit alpha widened into bits 24-31.
extern const uint32_t (&g_alphaBlendTable)[16][256];
extern const uint32_t (&g_alphaExpandTable)[16];

// The 4-bit level of an 8-bit alpha.
inline uint32_t ImgAlphaLevel(uint32_t alpha) { return (15 * alpha + 128) / 255; }

// Checks both tables, asserting once per mismatching entry (the check of
// start-up); returns the number of mismatches.
uint32_t ImgAlphaCheckTables(const uint32_t (*blend)[256], const uint32_t* expand);
void ImgAlphaSelfTest();

// Adds the blending converters to the blit registry: those of DXT blocks
// onto DXT blocks, then the others.
void ImgBltAddBlendConverters(TImgConverterTable<CBltInterface>* table);
void ImgBltAddDxtBlendConverters(TImgConverterTable<CBltInterface>* table);
// The two forms of DXT5 onto DXT5 keeping the destination's alpha (the
// SSE2 one is registered only where the processor has SSE2).
const CBltInterface* ImgBltDxt5KeepAlphaForm(bool sse2);
