/*
 * Turns 8-bit coverage images into coloured pixels by table lookup. FontColorRampGet builds, or
 * finds in a shared cache, a ramp for a format, colour and four thresholds; FontConvert then picks
 * a converter by pixel size and effect and runs it on each mip level with that ramp. A ramp holds
 * one plain table plus sixteen tables already blended over black, which the outline and shadow
 * converters select by the strength of the black below. FontColorRampsRelease ages the cache, so a
 * ramp pointer must not be kept across it.
 */
#include "Engine/Gr/GrGlyphColor.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Img/ImgFormat.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

FontPackColorFn s_pack = FontPackColorImg;

struct RampKey {
    uint32_t format;
    uint32_t colour;
    uint16_t t01;
    uint16_t t23;
    bool operator==(const RampKey&) const = default;
};

// Reordered bytes collide, as with colours 0x0102 and 0x0201; operator== on the key tells them
// apart.
struct RampKeyHash {
    // The plain sum of the format and the eight key bytes.
    size_t operator()(const RampKey& k) const {
        uint32_t sum = k.format;
        for (uint32_t shift = 0; shift < 32; shift += 8)
            sum += (k.colour >> shift) & 0xFF;
        sum += (k.t01 & 0xFF) + (k.t01 >> 8) + (k.t23 & 0xFF) + (k.t23 >> 8);
        return sum;
    }
};

// idle counts the release passes since the ramp was last requested.
struct FntColorRamp {
    uint32_t ramp[FONT_RAMP_ENTRIES];
    uint32_t idle = 0;
};

// Ramps are held by pointer, so their addresses survive growth of the map.
std::unordered_map<RampKey, std::unique_ptr<FntColorRamp>, RampKeyHash>& Ramps() {
    static std::unordered_map<RampKey, std::unique_ptr<FntColorRamp>, RampKeyHash> s_ramps;
    return s_ramps;
}

struct Rgb {
    int c[3];  // blue, green, red
};

uint32_t Pack(uint32_t format, uint32_t alpha, const Rgb& colour) {
    const uint32_t argb = (alpha << 24) | (uint32_t(colour.c[2]) << 16) | (uint32_t(colour.c[1]) << 8) |
                          uint32_t(colour.c[0]);
    return s_pack(format, argb);
}

void BuildRamp(FntColorRamp* ramp, const RampKey& key) {
    // Each pair keeps its lower threshold in the low byte: t01 = 0x4010 gives t0 = 0x10 and t1 =
    // 0x40.
    const int t0 = key.t01 & 0xFF, t1 = key.t01 >> 8, t2 = key.t23 & 0xFF, t3 = key.t23 >> 8;
    Rgb colour, dark, bright;
    for (int i = 0; i < 3; ++i)
        colour.c[i] = int((key.colour >> (8 * i)) & 0xFF);
    const int a = int(key.colour >> 24);
    for (int i = 0; i < 3; ++i) {
        // The dark shade scales the colour by t1 / t2: 200 with t1 = 64 and t2 = 128 gives 100.
        // The test avoids dividing by a zero t2.
        dark.c[i] = t2 ? colour.c[i] * std::min(t1, t2) / t2 : 0;
        const int others = std::max(colour.c[(i + 1) % 3], colour.c[(i + 2) % 3]);
        // Brightens a channel and mixes in the stronger of the other two: 60 beside 30 gives (300
        // + 30) / 3 = 110.
        bright.c[i] = std::min(255, (5 * colour.c[i] + others) / 3);
    }
    int alpha[256];
    Rgb shade[256];
    for (int c = 0; c < 256; ++c) {
        // Opacity rises from 0 at t0 to the colour's own alpha at t1. The division is reached only
        // for t0 < c < t1, so equal thresholds make a hard step and never a zero divisor; the
        // shade divisions below are guarded in the same way.
        alpha[c] = c <= t0 ? 0 : c < t1 ? a * (c - t0) / (t1 - t0) : a;
        for (int i = 0; i < 3; ++i) {
            int v;
            // The shade stays dark up to t1, reaches the plain colour at t2 and the bright one at
            // t3.
            if (c > t2)
                v = c < t3 ? colour.c[i] + (bright.c[i] - colour.c[i]) * (c - t2) / (t3 - t2) : bright.c[i];
            else
                v = c > t1 ? dark.c[i] + (colour.c[i] - dark.c[i]) * (c - t1) / (t2 - t1) : dark.c[i];
            shade[c].c[i] = v;
        }
        ramp->ramp[FONT_RAMP_NORMAL + c] = Pack(key.format, uint32_t(alpha[c]), shade[c]);
    }
    // Table k composes the glyph over black whose opacity is alpha[16 * k]. As alpha[0] is always
    // 0, table 0 repeats the plain entries.
    for (int k = 0; k < 16; ++k) {
        const int black = alpha[16 * k];
        for (int c = 0; c < 256; ++c) {
            // With black and alpha both 128, j = 127 * 127 / 255 = 63 and the result alpha is 192;
            // a channel of 200 becomes 200 * 128 / 192 = 133, since black adds no colour.
            const int j = (255 - black) * (255 - alpha[c]) / 255;
            const int outAlpha = 255 - j;
            Rgb out = shade[c];
            // j is 255 only when both layers are fully transparent, where outAlpha would be a zero
            // divisor.
            if (j != 255) {
                for (int i = 0; i < 3; ++i)
                    out.c[i] = shade[c].c[i] * alpha[c] / outAlpha;
            }
            const uint32_t index = FONT_RAMP_BLENDED_BLACK + uint32_t(k) * 256 + uint32_t(c);
            ASSERT(index + FONT_RAMP_NORMAL < FONT_RAMP_ENTRIES);
            ramp->ramp[index] = Pack(key.format, uint32_t(outAlpha), out);
        }
    }
}

//============================================================================
// Converters
//============================================================================

template <uint32_t N>
inline void Put(uint8_t* dest, uint32_t x, uint32_t value) {
    // Copying bytes needs no alignment of dest; on a little-endian machine they are the low N
    // bytes of the packed value.
    std::memcpy(dest + x * N, &value, N);
}

// Black strengths share a table in steps of 16: s = 0x35 selects k = 3, one table further on
// because the plain one comes first.
inline uint32_t Level(uint32_t s, const uint32_t* ramp, uint8_t src) {
    return ramp[((s >> 4) + 1) * 256 + src];
}

template <uint32_t N>
void ConvBasic(uint8_t* dest, uint32_t pitch, const uint8_t* src, FontConvPoint d, const uint32_t* ramp) {
    for (uint32_t y = 0; y < d.y; ++y)
        for (uint32_t x = 0; x < d.x; ++x)
            Put<N>(dest + y * pitch * N, x, ramp[src[y * d.x + x]]);
}

// Each pixel takes the larger of itself and its left neighbour, so 0, 200, 0, 0 becomes 0, 200,
// 200, 0. Reading from src keeps the widening to one column; ink in the last column has no room to
// grow.
template <uint32_t N>
void ConvBold(uint8_t* dest, uint32_t pitch, const uint8_t* src, FontConvPoint d, const uint32_t* ramp) {
    for (uint32_t y = 0; y < d.y; ++y) {
        const uint8_t* row = src + y * d.x;
        for (uint32_t x = 0; x < d.x; ++x) {
            const uint8_t v = x > 0 && row[x - 1] ? std::max(row[x - 1], row[x]) : row[x];
            Put<N>(dest + y * pitch * N, x, ramp[v]);
        }
    }
}

template <uint32_t N>
void ConvInverse(uint8_t* dest, uint32_t pitch, const uint8_t* src, FontConvPoint d, const uint32_t* ramp) {
    for (uint32_t y = 0; y < d.y; ++y)
        for (uint32_t x = 0; x < d.x; ++x)
            Put<N>(dest + y * pitch * N, x, ramp[255 - src[y * d.x + x]]);
}

// Sum over rows y - r .. y + r and columns x - r .. x + r inside the image.
inline uint32_t BoxSum(const uint8_t* src, FontConvPoint d, uint32_t x, uint32_t y, uint32_t r) {
    // Clamping the lower bounds keeps the unsigned subtraction from wrapping at the upper and left
    // borders.
    const uint32_t y0 = y >= r ? y - r : 0, y1 = std::min(d.y, y + r + 1);
    const uint32_t x0 = x >= r ? x - r : 0, x1 = std::min(d.x, x + r + 1);
    uint32_t sum = 0;
    for (uint32_t yy = y0; yy < y1; ++yy)
        for (uint32_t xx = x0; xx < x1; ++xx)
            sum += src[yy * d.x + xx];
    return sum;
}

// Lays the glyph over a black halo made from the box sum around each pixel. One full pixel alone
// gives 255 / 2 = 127 for DIV 2 and 255 / 12 = 21 for DIV 12; dense areas are capped at 255. The
// halo is cut off at the image bounds, so it needs a margin in the source.
template <uint32_t N, uint32_t R, uint32_t DIV>
void ConvBlur(uint8_t* dest, uint32_t pitch, const uint8_t* src, FontConvPoint d, const uint32_t* ramp) {
    for (uint32_t y = 0; y < d.y; ++y) {
        for (uint32_t x = 0; x < d.x; ++x) {
            const uint8_t v = src[y * d.x + x];
            const uint32_t s = std::min(255u, BoxSum(src, d, x, y, R) / DIV);
            Put<N>(dest + y * pitch * N, x, s ? Level(s, ramp, v) : ramp[v]);
        }
    }
}

// The neighbour at (x + D, y + D), D = -1 (upper left) or 1 (lower right).
template <uint32_t N, int D>
void ConvShadowAt(uint8_t* dest, uint32_t pitch, const uint8_t* src, FontConvPoint d, const uint32_t* ramp) {
    for (uint32_t y = 0; y < d.y; ++y) {
        for (uint32_t x = 0; x < d.x; ++x) {
            const uint8_t v = src[y * d.x + x];
            // Signed 64-bit coordinates let the neighbour of column or row 0 become -1, which the
            // range test rejects. Reading the upper left neighbour makes the shadow fall to the
            // lower right.
            const int64_t nx = int64_t(x) + D, ny = int64_t(y) + D;
            const uint32_t s = nx >= 0 && ny >= 0 && nx < int64_t(d.x) && ny < int64_t(d.y) ? src[ny * d.x + nx] : 0;
            Put<N>(dest + y * pitch * N, x, s ? Level(s, ramp, v) : ramp[v]);
        }
    }
}

struct ConvEntry {
    uint32_t bytes;
    uint32_t effects;
    FontConvFn fn;
};

// Every pixel size listed here needs an entry with effects 0, which FontConvert falls back on.
const ConvEntry s_converters[] = {
    {1, 0, ConvBasic<1>},
    {2, 0, ConvBasic<2>},
    {4, 0, ConvBasic<4>},
    {2, FONT_EFFECT_BOLD, ConvBold<2>},
    {1, FONT_EFFECT_INVERSE, ConvInverse<1>},
    {2, FONT_EFFECT_INVERSE, ConvInverse<2>},
    {4, FONT_EFFECT_INVERSE, ConvInverse<4>},
    {2, FONT_EFFECT_OUTLINE, ConvBlur<2, 1, 2>},
    {1, FONT_EFFECT_SHADOW, ConvShadowAt<1, -1>},
    {2, FONT_EFFECT_SHADOW, ConvShadowAt<2, -1>},
    {4, FONT_EFFECT_SHADOW, ConvShadowAt<4, -1>},
    {2, FONT_EFFECT_SHADOW_INV, ConvShadowAt<2, 1>},
    {2, FONT_EFFECT_SHADOW_SOFT, ConvBlur<2, 2, 12>},
};

}  // namespace

// Null restores the default. Ramps already cached keep the packing they were built with.
void FontPackColorSet(FontPackColorFn pack) {
    s_pack = pack ? pack : FontPackColorImg;
}

uint32_t FontPackColorImg(uint32_t format, uint32_t argb) {
    return ImgFmtConvertColor(format, GR_FORMAT_ARGB_8888, argb);
}

const uint32_t* FontColorRampGet(uint32_t format, uint32_t colour, uint16_t t01, uint16_t t23) {
    const RampKey key{format, colour, t01, t23};
    auto& ramps = Ramps();
    auto it = ramps.find(key);
    if (it == ramps.end()) {
        auto ramp = std::make_unique<FntColorRamp>();
        BuildRamp(ramp.get(), key);
        it = ramps.emplace(key, std::move(ramp)).first;
    }
    // Each request restarts the ageing, so ramps in regular use stay cached.
    it->second->idle = 0;
    return it->second->ramp;
}

void FontColorRampsRelease(uint32_t all) {
    auto& ramps = Ramps();
    if (all) {
        ramps.clear();
        return;
    }
    for (auto it = ramps.begin(); it != ramps.end();) {
        // The count is raised before the test, so an unused ramp survives FONT_RAMP_IDLE_LIMIT
        // passes and goes in the next one.
        if (++it->second->idle > FONT_RAMP_IDLE_LIMIT)
            it = ramps.erase(it);
        else
            ++it;
    }
}

uint32_t FontColorRampCount() {
    return static_cast<uint32_t>(Ramps().size());
}

// The effect bits must match an entry exactly; a combination without its own entry yields null.
FontConvFn FontConvFind(uint32_t bytesPerPixel, uint32_t effects) {
    for (const ConvEntry& e : s_converters) {
        if (e.bytes == bytesPerPixel && e.effects == effects)
            return e.fn;
    }
    return nullptr;
}

void FontConvert(uint8_t* const* dest, FontConvPoint destOffset, uint32_t destWidth, const uint8_t* const* srcLevels,
                 FontConvPoint bandDims, uint32_t levelCount, uint32_t flags, const uint32_t* ramp,
                 uint32_t bytesPerPixel) {
    ASSERT(destWidth >= bandDims.x);
    const uint32_t effects = flags & FONT_EFFECT_MASK;
    FontConvFn conv = FontConvFind(bytesPerPixel, effects);
    // An unsupported effect is logged and the text is drawn plain.
    if (!conv) {
        LogPrintf(LOG_ERROR, "FontConvert(): No converter available for effects 0x%x", effects);
        conv = FontConvFind(bytesPerPixel, 0);
    }
    ASSERT(conv);
    for (uint32_t i = 0; i < levelCount; ++i) {
        // Sizes and offsets halve per level, with sizes kept at 1 or more. With destWidth 256 and
        // offset x 20, level 2 uses pitch 64 and offset 5. Pitch counts pixels, while source rows
        // are packed at the band's width for that level.
        const uint32_t pitch = std::max(1u, destWidth >> i);
        uint8_t* out = dest[i] + bytesPerPixel * ((destOffset.y >> i) * pitch + (destOffset.x >> i));
        const FontConvPoint dims{std::max(1u, bandDims.x >> i), std::max(1u, bandDims.y >> i)};
        conv(out, pitch, srcLevels[i], dims, ramp);
    }
}
