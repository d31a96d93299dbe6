/*
 * Copies rectangles and mip chains of pixels between image formats, both plain pixels and 4x4
 * compressed blocks. Small converter objects handle one combination of destination format, source
 * format and flags each, and a shared table finds them by that key. Entry points check their
 * arguments, ask for a direct converter and, failing that, chain two through a temporary ARGB 8888
 * buffer. The rectangle blit follows the rect down the levels, copies the destination blocks lying
 * wholly inside it and rebuilds the border blocks from the level above. Once source and
 * destination stop lining up, the remaining levels are built from the destination's own larger
 * ones. A refused call logs the failed condition and returns false before writing pixels.
 */
#include "Engine/Gr/Img/ImgBlt.h"

#include "Engine/Gr/Img/ImgBltPixel.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgPrec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

namespace {

using namespace ImgBltPx;

constexpr uint32_t BLT_MEM_ARENA = 2;
constexpr uint32_t BLT_MEM_CATEGORY = 39;

//============================================================================
// Converters of pixel formats
//============================================================================

template <typename Wr, typename Rd>
class CBltLinear final : public CBltInterface {
public:
    using CBltInterface::CBltInterface;
    // The reader widens a source pixel to ARGB and the writer packs that value, so a format pair
    // needs no conversion code of its own. Pitches are signed byte steps, so a negative one walks
    // its image upwards.
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        uint8_t* d = static_cast<uint8_t*>(dest);
        const uint8_t* s = static_cast<const uint8_t*>(source);
        for (uint32_t y = 0; y < dims->y; ++y, d += destPitch, s += sourcePitch)
            for (uint32_t x = 0; x < dims->x; ++x)
                Wr::Write(d + x * Wr::BYTES, Rd::Read(s + x * Rd::BYTES));
    }
};

// Float formats shown normalised to the region's own range: one channel
// (grey) or two (red and green).
template <uint32_t CHANNELS>
class CBltFromFloatRange final : public CBltInterface {
public:
    using CBltInterface::CBltInterface;
    // Needs two walks over the source: the first finds the range, the second scales by it. The
    // same pixel value can therefore give different bytes in different regions.
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        // Starting from the opposite infinities lets the first value set both ends. With two
        // channels, red and green share this one range, so their relative sizes survive.
        float lo = std::numeric_limits<float>::infinity(), hi = -std::numeric_limits<float>::infinity();
        const uint8_t* s = static_cast<const uint8_t*>(source);
        for (uint32_t y = 0; y < dims->y; ++y, s += sourcePitch) {
            for (uint32_t i = 0; i < dims->x * CHANNELS; ++i) {
                float v;
                std::memcpy(&v, s + 4 * i, 4);
                // A NaN fails both comparisons and leaves the range as it was.
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        // A flat region would divide by zero; scale 0 maps all its values to 0 instead. With a
        // range of -1 to 3 the scale is 63.75, so the value 1 becomes 2 * 63.75 = 127.5 before it
        // is turned into a byte.
        const float scale = hi == lo ? 0.0f : 255.0f / (hi - lo);
        uint8_t* d = static_cast<uint8_t*>(dest);
        s = static_cast<const uint8_t*>(source);
        for (uint32_t y = 0; y < dims->y; ++y, d += destPitch, s += sourcePitch) {
            for (uint32_t x = 0; x < dims->x; ++x) {
                float v[2] = {0.0f, 0.0f};
                std::memcpy(v, s + 4 * CHANNELS * x, 4 * CHANNELS);
                const uint32_t r = ScaledToByte((v[0] - lo) * scale);
                const uint32_t pixel = CHANNELS == 1 ? Argb(255, r, r, r)
                                                     : Argb(255, r, ScaledToByte((v[1] - lo) * scale), 0);
                Store32(d + 4 * x, pixel);
            }
        }
    }
};

//============================================================================
// Blocks
//============================================================================

uint32_t AlphaMult(uint32_t p) {
    // Multiplies colour by alpha with a rounding bias and makes the result opaque. Alpha 255
    // returns v itself and alpha 0 gives 128 / 255 = 0, so both ends are exact; v = 200 with a =
    // 128 gives 25728 / 255 = 100.
    const uint32_t a = ChA(p);
    const auto c = [a](uint32_t v) { return (v * a + 128) / 255; };
    return Argb(255, c(ChR(p)), c(ChG(p)), c(ChB(p)));
}

// A normal from its X and Y bytes.
uint32_t FromNormalXY(uint32_t xByte, uint32_t yByte) {
    // The factor is 1/128, so byte 128 is exactly 0, byte 0 is -1 and byte 255 is just under 1.
    const float x = static_cast<float>(xByte) * 0.0078125f - 1.0f;
    const float y = static_cast<float>(yByte) * 0.0078125f - 1.0f;
    // Z is whatever makes the vector one unit long. Bytes such as 0 and 0 give x * x + y * y = 2,
    // which would put a negative number under the root; the clamp turns that into z = 0.
    const float z = std::sqrt(std::max(0.0f, 1.0f - (x * x + y * y)));
    // Z is not negative here, so blue runs from 127 at z = 0 to 255 at z = 1, the value for X and
    // Y bytes of 128.
    const uint32_t blue = static_cast<uint32_t>((z + 1.0f) * 127.5f) & 0xFF;
    return Argb(255, xByte, yByte, blue);
}

// A whole block of a format to 16 ARGB pixels.
using DecodeFn = void (*)(const uint8_t* block, uint32_t out[BLOCK_PIXELS]);

// Alpha comes from the palette itself, because a DXT1 block has no alpha half: in its three-colour
// mode index 3 is the transparent entry.
void DecodeDxt1(const uint8_t* block, uint32_t out[BLOCK_PIXELS]) {
    uint32_t pal[4];
    ColorPalette(block, true, pal);
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        out[i] = pal[ColorIndex(block, i)];
}

// Shared by the formats with 16-byte blocks whose second half holds colour. The OR can only set
// the alpha correctly if the palette entries have a zero top byte, which is why the palette is
// asked for with false here and with true for DXT1.
void DecodeColorWithAlphas(const uint8_t* colorHalf, const uint32_t* alphas, uint32_t out[BLOCK_PIXELS]) {
    uint32_t pal[4];
    ColorPalette(colorHalf, false, pal);
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        out[i] = pal[ColorIndex(colorHalf, i)] | alphas[i] << 24;
}

// The explicit alpha half comes first in the block, the colour half 8 bytes later.
void DecodeDxt3(const uint8_t* block, uint32_t out[BLOCK_PIXELS]) {
    uint32_t alphas[BLOCK_PIXELS];
    ExplicitAlphas(block, alphas);
    DecodeColorWithAlphas(block + 8, alphas, out);
}
// DXT2 has the layout of DXT3 but holds colour already multiplied by alpha, so the multiplication
// is undone after decoding. DXT4 stands in the same relation to DXT5.
void DecodeDxt2(const uint8_t* block, uint32_t out[BLOCK_PIXELS]) {
    DecodeDxt3(block, out);
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        out[i] = AlphaUnmult(out[i]);
}
void DecodeDxt5(const uint8_t* block, uint32_t out[BLOCK_PIXELS]) {
    uint32_t alphas[BLOCK_PIXELS];
    InterpAlphas(block, alphas);
    DecodeColorWithAlphas(block + 8, alphas, out);
}
void DecodeDxt4(const uint8_t* block, uint32_t out[BLOCK_PIXELS]) {
    DecodeDxt5(block, out);
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        out[i] = AlphaUnmult(out[i]);
}
// Here alpha acts as a brightness: it is multiplied into the colour and the pixel comes out
// opaque. DxtLTo1 relies on this when it turns zero alpha into black.
void DecodeDxtL(const uint8_t* block, uint32_t out[BLOCK_PIXELS]) {
    DecodeDxt5(block, out);
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        out[i] = AlphaMult(out[i]);
}
// X is kept in the alpha half and Y in green; red and blue of the stored block are ignored and
// blue is derived again. CBltToDxt with m_normal set writes the matching layout.
void DecodeDxtN(const uint8_t* block, uint32_t out[BLOCK_PIXELS]) {
    DecodeDxt5(block, out);
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        out[i] = FromNormalXY(ChA(out[i]), ChG(out[i]));
}
// The block is a lone 8-byte alpha half, so colour is filled in as white.
void DecodeDxtA(const uint8_t* block, uint32_t out[BLOCK_PIXELS]) {
    uint32_t alphas[BLOCK_PIXELS];
    InterpAlphas(block, alphas);
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        out[i] = 0x00FFFFFFu | alphas[i] << 24;
}
// Two alpha-style halves of 8 bytes: Y first, then X. CBltTo3Dc and CBltFrom3DcToDxt depend on the
// same order.
void Decode3Dc(const uint8_t* block, uint32_t out[BLOCK_PIXELS]) {
    uint32_t y[BLOCK_PIXELS], x[BLOCK_PIXELS];
    InterpAlphas(block, y);
    InterpAlphas(block + 8, x);
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        out[i] = FromNormalXY(x[i], y[i]);
}

// Meaningful for block formats only: a format other than DXT1 and DXTA gets 16, even one that has
// no blocks.
uint32_t BlockBytes(uint32_t format) {
    return format == GR_FORMAT_DXT1 || format == GR_FORMAT_DXTA ? 8 : 16;
}

// Blocks to pixels; only the pixels inside dims are written.
template <typename Wr>
class CBltFromBlock final : public CBltInterface {
public:
    // The block size follows from the source format, so the decoder passed in must belong to that
    // same format.
    CBltFromBlock(uint32_t destFormat, uint32_t sourceFormat, DecodeFn decode)
        : CBltInterface(destFormat, sourceFormat, 0), m_decode(decode), m_blockBytes(BlockBytes(sourceFormat)) {}
    // The source pitch steps over a row of blocks, the destination pitch over a row of pixels. The
    // cast to ptrdiff_t keeps the products signed and wide, which negative pitches and large
    // images need.
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        uint32_t pixels[BLOCK_PIXELS];
        for (uint32_t by = 0; by * 4 < dims->y; ++by) {
            const uint8_t* block = static_cast<const uint8_t*>(source) + static_cast<ptrdiff_t>(by) * sourcePitch;
            for (uint32_t bx = 0; bx * 4 < dims->x; ++bx, block += m_blockBytes) {
                // A block is decoded whole even if it sticks out of the region, and the two loops
                // below clip it. For a region 5 pixels wide, the second block contributes only its
                // first column.
                m_decode(block, pixels);
                for (uint32_t y = 0; y < 4 && by * 4 + y < dims->y; ++y) {
                    uint8_t* row = static_cast<uint8_t*>(dest) + static_cast<ptrdiff_t>(by * 4 + y) * destPitch;
                    for (uint32_t x = 0; x < 4 && bx * 4 + x < dims->x; ++x)
                        Wr::Write(row + (bx * 4 + x) * Wr::BYTES, pixels[y * 4 + x]);
                }
            }
        }
    }

private:
    DecodeFn m_decode;
    uint32_t m_blockBytes;
};

// A source pixel widened to ARGB 8888.
using ReadFn = uint32_t (*)(const uint8_t* pixel);
// The defaults read ARGB 8888, which is what the temporary buffer between two passes holds. read
// and bytes must describe the same format, because bytes is the step from pixel to pixel.
struct SourceReader {
    ReadFn read = RdArgb::Read;
    uint32_t bytes = 4;
};

// The 16 pixels of one block of a region; a missing pixel repeats the pixel
// read last in row-major order.
void GatherBlock(const uint8_t* source, int32_t pitch, uint32_t bx, uint32_t by, const Coord2u& dims,
                 uint32_t out[BLOCK_PIXELS], SourceReader reader = {}) {
    // This 0 does not reach the encoder through ForEachBlock, whose loop conditions guarantee that
    // a block's first pixel lies inside the region.
    uint32_t last = 0;
    for (uint32_t y = 0; y < 4; ++y) {
        const uint32_t py = by * 4 + y;
        for (uint32_t x = 0; x < 4; ++x) {
            const uint32_t px = bx * 4 + x;
            if (py < dims.y && px < dims.x)
                last = reader.read(source + static_cast<ptrdiff_t>(py) * pitch + reader.bytes * px);
            // With a 2x2 region holding a b / c d, the rows become a b b b, then c d d d, then two
            // rows of d. The padding brings no new colours into the block that the encoder has to
            // fit.
            out[y * 4 + x] = last;
        }
    }
}

void StoreWords(uint8_t* block, const uint32_t* words, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        Store32(block + 4 * i, words[i]);
}

// Every block of the destination region, with its 16 source pixels.
template <typename Fn>
void ForEachBlock(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch, const Coord2u& dims,
                  uint32_t blockBytes, Fn fn, SourceReader reader = {}) {
    // The array is refilled for every block, so fn may change the pixels in place, as several of
    // the encoders do.
    uint32_t pixels[BLOCK_PIXELS];
    for (uint32_t by = 0; by * 4 < dims.y; ++by) {
        uint8_t* block = static_cast<uint8_t*>(dest) + static_cast<ptrdiff_t>(by) * destPitch;
        for (uint32_t bx = 0; bx * 4 < dims.x; ++bx, block += blockBytes) {
            GatherBlock(static_cast<const uint8_t*>(source), sourcePitch, bx, by, dims, pixels, reader);
            fn(block, pixels);
        }
    }
}

// Pixels to blocks through the block codec. With GR_BLT_PRESERVE_DEST_RGB
// only the alpha half is stored.
class CBltToDxt final : public CBltInterface {
public:
    // alphaEnc and colorEnc go unchanged to the block encoder and have to suit destFormat. A
    // reader other than the default must come with the matching sourceFormat, since that format
    // only forms the lookup key.
    CBltToDxt(uint32_t destFormat, uint32_t bltFlags, uint32_t alphaEnc, uint32_t colorEnc, bool normal = false,
              uint32_t sourceFormat = GR_FORMAT_ARGB_8888, SourceReader reader = {})
        : CBltInterface(destFormat, sourceFormat, bltFlags),
          m_alphaEnc(alphaEnc),
          m_colorEnc(colorEnc),
          m_normal(normal),
          m_blockBytes(BlockBytes(destFormat)),
          m_reader(reader) {}
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        const bool alphaOnly = m_bltFlags & GR_BLT_PRESERVE_DEST_RGB;
        ForEachBlock(dest, destPitch, source, sourcePitch, *dims, m_blockBytes, [&](uint8_t* block, uint32_t* px) {
            // Moves X from red into alpha and keeps Y in green, the layout DecodeDxtN reads back.
            // Red and blue become constant, so only green varies in the colour half.
            if (m_normal) {
                for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
                    px[i] = Argb(ChR(px[i]), 255, ChG(px[i]), 255);
            }
            uint32_t words[4], count = 0;
            ImgDxtEncodeBlock(words, &count, px, m_alphaEnc, m_colorEnc);
            // The first two words are the 8-byte alpha half. Stopping after them leaves the colour
            // half already in the destination untouched, so with this flag the destination must
            // hold valid blocks beforehand.
            StoreWords(block, words, alphaOnly ? std::min(count, 2u) : count);
        }, m_reader);
    }

private:
    uint32_t m_alphaEnc, m_colorEnc;
    bool m_normal;
    uint32_t m_blockBytes;
    SourceReader m_reader;
};

// 3Dc blocks to DXTN: red into alpha, green kept, red and blue 255.
class CBltFrom3DcToDxt final : public CBltInterface {
public:
    // Going directly from X and Y to the DXTN layout skips the step through ARGB, where blue would
    // be worked out only to be thrown away again.
    CBltFrom3DcToDxt() : CBltInterface(GR_FORMAT_DXTN, GR_FORMAT_3DC, 0) {}
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        for (uint32_t by = 0; by * 4 < dims->y; ++by) {
            uint8_t* d = static_cast<uint8_t*>(dest) + static_cast<ptrdiff_t>(by) * destPitch;
            const uint8_t* s = static_cast<const uint8_t*>(source) + static_cast<ptrdiff_t>(by) * sourcePitch;
            for (uint32_t bx = 0; bx * 4 < dims->x; ++bx, d += 16, s += 16) {
                uint32_t green[BLOCK_PIXELS], red[BLOCK_PIXELS], px[BLOCK_PIXELS];
                InterpAlphas(s, green);
                InterpAlphas(s + 8, red);
                uint32_t last = 0;
                for (uint32_t i = 0; i < BLOCK_PIXELS; ++i) {
                    // Pixels outside the region repeat the last one inside it, the same padding
                    // GatherBlock uses. The first pixel of a block is always inside, so the
                    // initial 0 is not used.
                    if (by * 4 + i / 4 < dims->y && bx * 4 + i % 4 < dims->x)
                        last = Argb(red[i], 255, green[i], 255);
                    px[i] = last;
                }
                uint32_t words[4], count = 0;
                ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT);
                StoreWords(d, words, count);
            }
        }
    }
};

// Pixels onto existing DXT1 blocks keeping the destination's colour (flag
// 4) or its alpha (flag 2).
class CBltToDxt1Preserve final : public CBltInterface {
public:
    // The flag is part of the lookup key and also decides in Blt which half of the pixel is kept.
    explicit CBltToDxt1Preserve(uint32_t bltFlags) : CBltInterface(GR_FORMAT_DXT1, GR_FORMAT_ARGB_8888, bltFlags) {}
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        const bool keepRgb = m_bltFlags & GR_BLT_PRESERVE_DEST_RGB;
        ForEachBlock(dest, destPitch, source, sourcePitch, *dims, 8, [&](uint8_t* block, uint32_t* px) {
            uint32_t old[BLOCK_PIXELS];
            // DXT1 has no separate alpha half that could be overwritten alone. The old block is
            // therefore decoded, merged pixel by pixel with the new pixels and encoded again,
            // which means the destination is read before it is written.
            DecodeDxt1(block, old);
            for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
                px[i] = keepRgb ? (old[i] & 0x00FFFFFFu) | (px[i] & 0xFF000000u)
                                : (px[i] & 0x00FFFFFFu) | (old[i] & 0xFF000000u);
            uint32_t words[4], count = 0;
            ImgDxtEncodeBlock(words, &count, px, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
            // A DXT1 block is 8 bytes long; a third word would run into the neighbouring block.
            StoreWords(block, words, std::min(count, 2u));
        });
    }
};

// Green, then red, each encoded as an interpolated alpha half.
class CBltTo3Dc final : public CBltInterface {
public:
    CBltTo3Dc() : CBltInterface(GR_FORMAT_3DC, GR_FORMAT_ARGB_8888, 0) {}
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        ForEachBlock(dest, destPitch, source, sourcePitch, *dims, 16, [&](uint8_t* block, uint32_t* px) {
            // The encoder takes its alpha from the top byte, so each channel is shifted up there
            // in turn and encoded without colour. Half 0 is green at offset 0, half 1 is red at
            // offset 8, the order Decode3Dc expects.
            for (uint32_t half = 0; half < 2; ++half) {
                uint32_t work[BLOCK_PIXELS];
                for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
                    work[i] = (half ? ChR(px[i]) : ChG(px[i])) << 24;
                uint32_t words[4], count = 0;
                ImgDxtEncodeBlock(words, &count, work, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
                StoreWords(block + 8 * half, words, std::min(count, 2u));
            }
        });
    }
};

// Whole blocks onto whole blocks.
using BlockFn = void (*)(uint8_t* dest, const uint8_t* source);

// The per-block function receives no region size, so it writes complete blocks, including pixels
// beyond the edge of a region that ends inside a block.
class CBltBlockToBlock final : public CBltInterface {
public:
    CBltBlockToBlock(uint32_t destFormat, uint32_t sourceFormat, uint32_t bltFlags, BlockFn fn)
        : CBltInterface(destFormat, sourceFormat, bltFlags),
          m_fn(fn),
          m_destBytes(BlockBytes(destFormat)),
          m_sourceBytes(BlockBytes(sourceFormat)) {}
    void Blt(void* dest, int32_t destPitch, const void* source, int32_t sourcePitch,
             const Coord2u* dims) const override {
        ForEachBlockPair(dest, destPitch, source, sourcePitch, *dims, m_destBytes, m_sourceBytes, m_fn);
    }

private:
    // Called with the destination block first. It must read and write no more than the two block
    // sizes below allow, since those set the step to the next block.
    BlockFn m_fn;
    uint32_t m_destBytes, m_sourceBytes;
};


// Starts with every pixel opaque, four bits each. Only a three-colour block can hold transparent
// pixels; there the alpha is rebuilt from zero, with 15 for each pixel whose index is not 3.
void Dxt1To3(uint8_t* d, const uint8_t* s) {
    uint64_t alpha = ~uint64_t{0};
    if (!FourColor(s)) {
        alpha = 0;
        for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
            if (ColorIndex(s, i) != 3)
                alpha |= uint64_t{15} << (4 * i);
    }
    std::memcpy(d, &alpha, 8);
    std::memcpy(d + 8, s, 8);
}

// In four-colour mode no pixel is transparent, and eight 0xFF bytes make an opaque alpha half:
// both endpoints are 255 and each index is 7, which stands for 255 when the first endpoint is not
// above the second.
void Dxt1To5(uint8_t* d, const uint8_t* s) {
    if (FourColor(s)) {
        std::memset(d, 0xFF, 8);
    } else {
        uint32_t px[BLOCK_PIXELS];
        // Only the top byte matters here, because just the alpha half is encoded from these
        // pixels.
        for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
            px[i] = ColorIndex(s, i) == 3 ? 0u : 0xFF000000u;
        DxtAlphaInterpBlock half;
        ImgDxtEncodeAlphaInterp(&half, px);
        std::memcpy(d, &half, 8);
    }
    std::memcpy(d + 8, s, 8);
}

// Rounds 8-bit alpha to 4 bits: 255 gives 3953 / 255 = 15, 128 gives 2048 / 255 = 8, and values up
// to 8 become 0. The cast to 64 bits must come before the shift, which reaches 60 for the last
// pixel.
uint64_t ExplicitFromAlphas(const uint32_t* alphas) {
    uint64_t bits = 0;
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        bits |= static_cast<uint64_t>((alphas[i] * 15 + 128) / 255) << (4 * i);
    return bits;
}

// Only the alpha half changes its coding. Both formats store the same kind of colour half, so that
// one is copied without another lossy encode.
void Dxt5To3(uint8_t* d, const uint8_t* s) {
    uint32_t alphas[BLOCK_PIXELS];
    InterpAlphas(s, alphas);
    const uint64_t bits = ExplicitFromAlphas(alphas);
    std::memcpy(d, &bits, 8);
    std::memcpy(d + 8, s + 8, 8);
}

// Premultiplied colour is encoded without the 1-bit alpha, so transparency is not carried into the
// result that way; DxtLTo1 uses this. The word count is capped at the 8 bytes of a DXT1 block.
void EncodeDxt1(uint8_t* d, uint32_t* px, uint32_t colorEnc) {
    uint32_t words[4], count = 0;
    ImgDxtEncodeBlock(words, &count, px, colorEnc == DXT_COLOR_PREMULT ? 0u : static_cast<uint32_t>(DXT_ALPHA_1BIT), colorEnc);
    StoreWords(d, words, std::min(count, 2u));
}

// The two uniform cases, alpha all ones and alpha all zero, are settled without the encoder; a
// mixed block is decoded and encoded again, reducing its alpha to one bit.
void Dxt3To1(uint8_t* d, const uint8_t* s) {
    uint64_t alpha;
    std::memcpy(&alpha, s, 8);
    if (alpha == ~uint64_t{0}) {
        std::memcpy(d, s + 8, 8);
        return;
    }
    if (!alpha) {
        // Writing the same colour to both endpoints selects three-colour mode, because the first
        // is not greater than the second. Index 3 is then transparent, and the all-ones index word
        // gives it to all 16 pixels.
        Store16(d, Load16(s + 8));
        Store16(d + 2, Load16(s + 8));
        Store32(d + 4, 0xFFFFFFFFu);
        return;
    }
    uint32_t px[BLOCK_PIXELS];
    DecodeDxt3(s, px);
    EncodeDxt1(d, px, DXT_COLOR_STRAIGHT);
}

void DxtLTo1(uint8_t* d, const uint8_t* s) {
    switch (ClassifyInterpAlpha(s)) {
        case DxtAlphaClass::OPAQUE: std::memcpy(d, s + 8, 8); return;
        case DxtAlphaClass::TRANSPARENT:
            // Zero alpha in DXTL means black, not see-through. All indices are 1 (binary 01
            // repeated is 0x55555555), so each pixel takes the second endpoint, 0x0000, which is
            // opaque black.
            Store16(d, 0x0001);
            Store16(d + 2, 0x0000);
            Store32(d + 4, 0x55555555u);
            return;
        case DxtAlphaClass::MIXED: break;
    }
    uint32_t px[BLOCK_PIXELS];
    // Decoding as DXT5 leaves colour and alpha separate, so applying the alpha is left to the
    // premultiplying colour mode of the encoder.
    DecodeDxt5(s, px);
    EncodeDxt1(d, px, DXT_COLOR_PREMULT);
}

void Dxt1PreserveDestRgb(uint8_t* d, const uint8_t* s) {
    const uint32_t s0 = Load16(s), s1 = Load16(s + 2), d0 = Load16(d), d1 = Load16(d + 2);
    const bool sourceClear = s0 < s1 && Load32(s + 4) == 0xFFFFFFFFu;
    const bool destClear = d0 < d1 && Load32(d + 4) == 0xFFFFFFFFu;
    // Nothing needs writing when both blocks are wholly transparent or both are in four-colour
    // mode, which has no transparent index: the alpha already agrees.
    if ((sourceClear && destClear) || (s0 > s1 && d0 > d1))
        return;
    uint32_t indices = 0;
    // Marks with index 3 the pixels that are transparent in the source. In a source block with s0
    // > s1, index 3 is an ordinary colour, hence the test on the endpoints.
    for (uint32_t i = 0; i < BLOCK_PIXELS; ++i)
        if (s0 <= s1 && ColorIndex(s, i) == 3)
            indices |= 3u << (2 * i);
    // The lower endpoint goes first to select three-colour mode, without which index 3 would not
    // be transparent.
    Store16(d, std::min(d0, d1));
    Store16(d + 2, std::max(d0, d1));
    Store32(d + 4, indices);
}

// Writes just the first 8 bytes, so the destination's colour half stays. This also serves a DXTA
// source, whose whole block is an alpha half of the same kind.
void AlphaHalfReplace(uint8_t* d, const uint8_t* s) { std::memcpy(d, s, 8); }

// DXT3 stores alpha explicitly, so the interpolated values have to be expanded and packed to 4
// bits; the colour half is not written.
void DxtaTo3Alpha(uint8_t* d, const uint8_t* s) {
    uint32_t alphas[BLOCK_PIXELS];
    InterpAlphas(s, alphas);
    const uint64_t bits = ExplicitFromAlphas(alphas);
    std::memcpy(d, &bits, 8);
}

// The alpha half fits DXT5 as it is. DXTA carries no colour, so a fixed half is supplied, unlike
// the variant with GR_BLT_PRESERVE_DEST_RGB, which leaves the destination's colour in place.
void DxtaTo5(uint8_t* d, const uint8_t* s) {
    std::memcpy(d, s, 8);
    static constexpr uint8_t WHITE[8] = {0xFF, 0xFF, 0xFE, 0xFF, 0, 0, 0, 0};
    std::memcpy(d + 8, WHITE, 8);
}

//============================================================================
// The registry
//============================================================================

// Same-format copies, by pixel size.
#define BLT_COPY(name, bits, bw, bh, format) CBltNonConverting<bits, bw, bh> name(format, format, 0)
BLT_COPY(s_copyArgb16F, 64, 1, 1, GR_FORMAT_ARGB_16161616F);
BLT_COPY(s_copyRg3232F, 64, 1, 1, GR_FORMAT_RG_3232F);
BLT_COPY(s_copy2101010, 32, 1, 1, GR_FORMAT_ARGB_2101010);
BLT_COPY(s_copyArgb, 32, 1, 1, GR_FORMAT_ARGB_8888);
BLT_COPY(s_copyXrgb, 32, 1, 1, GR_FORMAT_XRGB_8888);
BLT_COPY(s_copyRg1616, 32, 1, 1, GR_FORMAT_RG_1616);
BLT_COPY(s_copyR32F, 32, 1, 1, GR_FORMAT_R_32F);
BLT_COPY(s_copy888, 24, 1, 1, GR_FORMAT_RGB_888);
BLT_COPY(s_copy4444, 16, 1, 1, GR_FORMAT_ARGB_4444);
BLT_COPY(s_copy1555, 16, 1, 1, GR_FORMAT_ARGB_1555);
BLT_COPY(s_copy565, 16, 1, 1, GR_FORMAT_RGB_565);
BLT_COPY(s_copy555, 16, 1, 1, GR_FORMAT_RGB_555);
BLT_COPY(s_copyR16F, 16, 1, 1, GR_FORMAT_R_16F);
BLT_COPY(s_copyAl88, 16, 1, 1, GR_FORMAT_AL_88);
BLT_COPY(s_copyVu88, 16, 1, 1, GR_FORMAT_VU_88);
BLT_COPY(s_copyAl44, 8, 1, 1, GR_FORMAT_AL_44);
BLT_COPY(s_copyAl8, 8, 1, 1, GR_FORMAT_AL_8);
BLT_COPY(s_copyL8, 8, 1, 1, GR_FORMAT_L_8);
BLT_COPY(s_copyA8, 8, 1, 1, GR_FORMAT_A_8);
BLT_COPY(s_copyP8, 8, 1, 1, GR_FORMAT_P_8);
// For block formats the first number is still bits per pixel: 4 bits * 16 pixels / 8 gives the 8
// bytes of a DXT1 or DXTA block, and 8 bits give the 16 bytes of the others.
BLT_COPY(s_copyDxt1, 4, 4, 4, GR_FORMAT_DXT1);
BLT_COPY(s_copyDxta, 4, 4, 4, GR_FORMAT_DXTA);
BLT_COPY(s_copyDxt2, 8, 4, 4, GR_FORMAT_DXT2);
BLT_COPY(s_copyDxt3, 8, 4, 4, GR_FORMAT_DXT3);
BLT_COPY(s_copyDxt4, 8, 4, 4, GR_FORMAT_DXT4);
BLT_COPY(s_copyDxt5, 8, 4, 4, GR_FORMAT_DXT5);
BLT_COPY(s_copyDxtl, 8, 4, 4, GR_FORMAT_DXTL);
BLT_COPY(s_copyDxtn, 8, 4, 4, GR_FORMAT_DXTN);
BLT_COPY(s_copy3dc, 8, 4, 4, GR_FORMAT_3DC);
#undef BLT_COPY

// Into ARGB 8888.
CBltLinear<WrArgb, RdXrgb> s_fromXrgb(GR_FORMAT_ARGB_8888, GR_FORMAT_XRGB_8888, 0);
CBltLinear<WrArgb, Rd2101010> s_from2101010(GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_2101010, 0);
CBltLinear<WrArgb, Rd4444> s_from4444(GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_4444, 0);
CBltLinear<WrArgb, Rd1555> s_from1555(GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_1555, 0);
CBltLinear<WrArgb, Rd888> s_from888(GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_888, 0);
CBltLinear<WrArgb, Rd565> s_from565(GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_565, 0);
CBltLinear<WrArgb, Rd555> s_from555(GR_FORMAT_ARGB_8888, GR_FORMAT_RGB_555, 0);
CBltLinear<WrArgb, RdAl88> s_fromAl88(GR_FORMAT_ARGB_8888, GR_FORMAT_AL_88, 0);
CBltLinear<WrArgb, RdAl44> s_fromAl44(GR_FORMAT_ARGB_8888, GR_FORMAT_AL_44, 0);
CBltLinear<WrArgb, RdAl8> s_fromAl8(GR_FORMAT_ARGB_8888, GR_FORMAT_AL_8, 0);
CBltLinear<WrArgb, RdL8> s_fromL8(GR_FORMAT_ARGB_8888, GR_FORMAT_L_8, 0);
CBltLinear<WrArgb, RdA8> s_fromA8(GR_FORMAT_ARGB_8888, GR_FORMAT_A_8, 0);
CBltLinear<WrArgb, RdR16F> s_fromR16F(GR_FORMAT_ARGB_8888, GR_FORMAT_R_16F, 0);
CBltLinear<WrArgb, RdVu88> s_fromVu88(GR_FORMAT_ARGB_8888, GR_FORMAT_VU_88, 0);
CBltLinear<WrArgb, RdArgb16F> s_fromArgb16F(GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_16161616F, 0);
// These two depend on the whole region passed in, so converting an image in pieces scales each
// piece by its own range.
CBltFromFloatRange<1> s_fromR32F(GR_FORMAT_ARGB_8888, GR_FORMAT_R_32F, 0);
CBltFromFloatRange<2> s_fromRg3232F(GR_FORMAT_ARGB_8888, GR_FORMAT_RG_3232F, 0);

// Out of ARGB 8888.
CBltLinear<WrArgb, RdArgb> s_toXrgb(GR_FORMAT_XRGB_8888, GR_FORMAT_ARGB_8888, 0);
CBltLinear<Wr4444, RdArgb> s_to4444(GR_FORMAT_ARGB_4444, GR_FORMAT_ARGB_8888, 0);
CBltLinear<Wr1555, RdArgb> s_to1555(GR_FORMAT_ARGB_1555, GR_FORMAT_ARGB_8888, 0);
CBltLinear<Wr888, RdArgb> s_to888(GR_FORMAT_RGB_888, GR_FORMAT_ARGB_8888, 0);
CBltLinear<Wr565, RdArgb> s_to565(GR_FORMAT_RGB_565, GR_FORMAT_ARGB_8888, 0);
CBltLinear<Wr555, RdArgb> s_to555(GR_FORMAT_RGB_555, GR_FORMAT_ARGB_8888, 0);
CBltLinear<WrAl88, RdArgb> s_toAl88(GR_FORMAT_AL_88, GR_FORMAT_ARGB_8888, 0);
CBltLinear<WrAl44, RdArgb> s_toAl44(GR_FORMAT_AL_44, GR_FORMAT_ARGB_8888, 0);
// AL_8 is written with the same writer as L_8, although the two formats have different readers.
CBltLinear<WrL8, RdArgb> s_toAl8(GR_FORMAT_AL_8, GR_FORMAT_ARGB_8888, 0);
CBltLinear<WrL8, RdArgb> s_toL8(GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, 0);
CBltLinear<WrA8, RdArgb> s_toA8(GR_FORMAT_A_8, GR_FORMAT_ARGB_8888, 0);
CBltLinear<WrR32F, RdArgb> s_toR32F(GR_FORMAT_R_32F, GR_FORMAT_ARGB_8888, 0);
CBltLinear<WrVu88, RdArgb> s_toVu88(GR_FORMAT_VU_88, GR_FORMAT_ARGB_8888, 0);

// Direct pairs.
CBltLinear<Wr4444, RdA8> s_4444FromA8(GR_FORMAT_ARGB_4444, GR_FORMAT_A_8, 0);
// A pair registered directly is found first and needs neither the second pass nor the temporary
// buffer.
CBltLinear<Wr565, RdL8> s_565FromL8(GR_FORMAT_RGB_565, GR_FORMAT_L_8, 0);

// Block decoders.
CBltFromBlock<WrArgb> s_fromDxt1(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT1, DecodeDxt1);
CBltFromBlock<WrArgb> s_fromDxt2(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT2, DecodeDxt2);
CBltFromBlock<WrArgb> s_fromDxt3(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT3, DecodeDxt3);
CBltFromBlock<WrArgb> s_fromDxt4(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT4, DecodeDxt4);
CBltFromBlock<WrArgb> s_fromDxt5(GR_FORMAT_ARGB_8888, GR_FORMAT_DXT5, DecodeDxt5);
CBltFromBlock<WrArgb> s_fromDxtl(GR_FORMAT_ARGB_8888, GR_FORMAT_DXTL, DecodeDxtL);
CBltFromBlock<WrArgb> s_fromDxtn(GR_FORMAT_ARGB_8888, GR_FORMAT_DXTN, DecodeDxtN);
CBltFromBlock<WrArgb> s_fromDxta(GR_FORMAT_ARGB_8888, GR_FORMAT_DXTA, DecodeDxtA);
CBltFromBlock<WrArgb> s_from3dc(GR_FORMAT_ARGB_8888, GR_FORMAT_3DC, Decode3Dc);
// From here on the decoders write straight into smaller formats. Pairs that are not listed still
// work through ARGB 8888 as long as both halves of the way are registered.
CBltFromBlock<Wr565> s_565FromDxt1(GR_FORMAT_RGB_565, GR_FORMAT_DXT1, DecodeDxt1);
CBltFromBlock<WrL8> s_l8FromDxt1(GR_FORMAT_L_8, GR_FORMAT_DXT1, DecodeDxt1);
CBltFromBlock<WrA8> s_a8FromDxt1(GR_FORMAT_A_8, GR_FORMAT_DXT1, DecodeDxt1);
CBltFromBlock<Wr1555> s_1555FromDxt1(GR_FORMAT_ARGB_1555, GR_FORMAT_DXT1, DecodeDxt1);
CBltFromBlock<Wr4444> s_4444FromDxt2(GR_FORMAT_ARGB_4444, GR_FORMAT_DXT2, DecodeDxt2);
CBltFromBlock<Wr4444> s_4444FromDxt3(GR_FORMAT_ARGB_4444, GR_FORMAT_DXT3, DecodeDxt3);
CBltFromBlock<Wr4444> s_4444FromDxt4(GR_FORMAT_ARGB_4444, GR_FORMAT_DXT4, DecodeDxt4);
CBltFromBlock<Wr4444> s_4444FromDxt5(GR_FORMAT_ARGB_4444, GR_FORMAT_DXT5, DecodeDxt5);
CBltFromBlock<Wr565> s_565FromDxtl(GR_FORMAT_RGB_565, GR_FORMAT_DXTL, DecodeDxtL);
CBltFromBlock<Wr4444> s_4444FromDxta(GR_FORMAT_ARGB_4444, GR_FORMAT_DXTA, DecodeDxtA);

// Block encoders.
CBltToDxt s_toDxt1(GR_FORMAT_DXT1, 0, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT);
CBltToDxt s_toDxt2(GR_FORMAT_DXT2, 0, DXT_ALPHA_EXPLICIT, DXT_COLOR_PREMULT);
CBltToDxt s_toDxt3(GR_FORMAT_DXT3, 0, DXT_ALPHA_EXPLICIT, DXT_COLOR_STRAIGHT);
CBltToDxt s_toDxt4(GR_FORMAT_DXT4, 0, DXT_ALPHA_INTERP, DXT_COLOR_PREMULT);
CBltToDxt s_toDxt5(GR_FORMAT_DXT5, 0, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT);
CBltToDxt s_toDxta(GR_FORMAT_DXTA, 0, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
CBltToDxt s_toDxtl(GR_FORMAT_DXTL, 0, DXT_ALPHA_INTERP, DXT_COLOR_SCALED);
CBltToDxt s_toDxtn(GR_FORMAT_DXTN, 0, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT, true);
// The flag belongs to the lookup key, so these live beside the plain encoders for the same formats
// and are chosen only when the caller asks to keep the destination's colour.
CBltToDxt s_toDxt3Alpha(GR_FORMAT_DXT3, GR_BLT_PRESERVE_DEST_RGB, DXT_ALPHA_EXPLICIT, DXT_COLOR_STRAIGHT);
CBltToDxt s_toDxt5Alpha(GR_FORMAT_DXT5, GR_BLT_PRESERVE_DEST_RGB, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT);
CBltToDxt1Preserve s_toDxt1Alpha(GR_BLT_PRESERVE_DEST_RGB);
CBltToDxt1Preserve s_toDxt1Color(GR_BLT_PRESERVE_DEST_ALPHA);
CBltTo3Dc s_to3dc;
// Reads 4444 pixels directly while gathering a block, which saves expanding the region into a
// temporary buffer first.
CBltToDxt s_dxt5From4444(GR_FORMAT_DXT5, 0, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT, false, GR_FORMAT_ARGB_4444,
                         {Rd4444::Read, Rd4444::BYTES});
CBltFrom3DcToDxt s_dxtnFrom3dc;

// Blocks to blocks.
CBltBlockToBlock s_dxt1To3(GR_FORMAT_DXT3, GR_FORMAT_DXT1, 0, Dxt1To3);
CBltBlockToBlock s_dxt1To5(GR_FORMAT_DXT5, GR_FORMAT_DXT1, 0, Dxt1To5);
CBltBlockToBlock s_dxt5To3(GR_FORMAT_DXT3, GR_FORMAT_DXT5, 0, Dxt5To3);
CBltBlockToBlock s_dxt3To1(GR_FORMAT_DXT1, GR_FORMAT_DXT3, 0, Dxt3To1);
CBltBlockToBlock s_dxtlTo1(GR_FORMAT_DXT1, GR_FORMAT_DXTL, 0, DxtLTo1);
// Same-format entries with a flag do not clash with the plain copies above, whose flags are 0.
CBltBlockToBlock s_dxt1KeepRgb(GR_FORMAT_DXT1, GR_FORMAT_DXT1, GR_BLT_PRESERVE_DEST_RGB, Dxt1PreserveDestRgb);
CBltBlockToBlock s_dxt3KeepRgb(GR_FORMAT_DXT3, GR_FORMAT_DXT3, GR_BLT_PRESERVE_DEST_RGB, AlphaHalfReplace);
CBltBlockToBlock s_dxt5KeepRgb(GR_FORMAT_DXT5, GR_FORMAT_DXT5, GR_BLT_PRESERVE_DEST_RGB, AlphaHalfReplace);
CBltBlockToBlock s_dxtaTo3Alpha(GR_FORMAT_DXT3, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB, DxtaTo3Alpha);
CBltBlockToBlock s_dxtaTo5Alpha(GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_BLT_PRESERVE_DEST_RGB, AlphaHalfReplace);
CBltBlockToBlock s_dxtaTo5(GR_FORMAT_DXT5, GR_FORMAT_DXTA, 0, DxtaTo5);

// An object defined above is found only if it is also listed here. A new converter needs both, and
// a combination of formats and flags that no other entry has.
CBltInterface* const s_converters[] = {
    &s_copyArgb16F, &s_copyRg3232F, &s_copy2101010, &s_copyArgb, &s_copyXrgb, &s_copyRg1616, &s_copyR32F,
    &s_copy888, &s_copy4444, &s_copy1555, &s_copy565, &s_copy555, &s_copyR16F, &s_copyAl88, &s_copyVu88,
    &s_copyAl44, &s_copyAl8, &s_copyL8, &s_copyA8, &s_copyP8, &s_copyDxt1, &s_copyDxta, &s_copyDxt2,
    &s_copyDxt3, &s_copyDxt4, &s_copyDxt5, &s_copyDxtl, &s_copyDxtn, &s_copy3dc,
    &s_fromXrgb, &s_from2101010, &s_from4444, &s_from1555, &s_from888, &s_from565, &s_from555, &s_fromAl88,
    &s_fromAl44, &s_fromAl8, &s_fromL8, &s_fromA8, &s_fromR16F, &s_fromVu88, &s_fromArgb16F, &s_fromR32F,
    &s_fromRg3232F,
    &s_toXrgb, &s_to4444, &s_to1555, &s_to888, &s_to565, &s_to555, &s_toAl88, &s_toAl44, &s_toAl8, &s_toL8,
    &s_toA8, &s_toR32F, &s_toVu88,
    &s_4444FromA8, &s_565FromL8,
    &s_fromDxt1, &s_fromDxt2, &s_fromDxt3, &s_fromDxt4, &s_fromDxt5, &s_fromDxtl, &s_fromDxtn, &s_fromDxta,
    &s_from3dc, &s_565FromDxt1, &s_l8FromDxt1, &s_a8FromDxt1, &s_1555FromDxt1, &s_4444FromDxt2,
    &s_4444FromDxt3, &s_4444FromDxt4, &s_4444FromDxt5, &s_565FromDxtl, &s_4444FromDxta,
    &s_toDxt1, &s_toDxt2, &s_toDxt3, &s_toDxt4, &s_toDxt5, &s_toDxta, &s_toDxtl, &s_toDxtn, &s_toDxt3Alpha,
    &s_toDxt5Alpha, &s_toDxt1Alpha, &s_toDxt1Color, &s_to3dc, &s_dxt5From4444, &s_dxtnFrom3dc,
    &s_dxt1To3, &s_dxt1To5, &s_dxt5To3, &s_dxt3To1, &s_dxtlTo1, &s_dxt1KeepRgb, &s_dxt3KeepRgb, &s_dxt5KeepRgb,
    &s_dxtaTo3Alpha, &s_dxtaTo5Alpha, &s_dxtaTo5,
};

// Filled on first use, from any thread; read-only afterwards. Never torn
// down: threads that still draw while the process exits may look it up.
const TImgConverterTable<CBltInterface>& Converters() {
    static TImgConverterTable<CBltInterface>* const table = [] {
        auto* filled = new TImgConverterTable<CBltInterface>;
        for (CBltInterface* converter : s_converters)
            filled->Add(converter);
        // Done inside the initialiser, so the table is complete before the first lookup can see
        // it.
        ImgBltAddBlendConverters(filled);
        return filled;
    }();
    return *table;
}

//============================================================================
// Checks
//============================================================================

bool Fail(const char* text) {
    // The result is always false, so a check can log and refuse in a single return statement.
    LogPrintf(LOG_ERROR, "Image blit refused: %s", text);
    return false;
}

// Each entry: the bits of a value below its block size, and the check's text.
bool AllInWholeBlocks(std::initializer_list<std::pair<uint32_t, const char*>> checks) {
    // Stops at the first entry that is not zero, so the order of the list decides which condition
    // is logged.
    for (const auto& [offBlock, text] : checks)
        if (offBlock)
            return Fail(text);
    return true;
}

// Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 = 0, but 12 & 11 = 8. Zero
// would pass that test and is ruled out first.
bool IsPow2(uint32_t v) { return v && !(v & (v - 1)); }

// v must not be 0, for which __builtin_clz is undefined. For a block size of 4 the result is 31 -
// 29 = 2, the shift that divides by 4.
uint32_t Log2(uint32_t v) { return 31u - static_cast<uint32_t>(__builtin_clz(v)); }

// Runs before any level is copied, so a null pointer at a late level cannot leave a half-written
// chain. With 0 levels it passes.
bool CheckLevelPointers(const uint8_t* const* destBits, const uint8_t* const* sourceBits, uint32_t levels) {
    for (uint32_t level = 0; level < levels; ++level) {
        if (!destBits[level])
            return Fail("destBits[level]");
        if (!sourceBits[level])
            return Fail("sourceBits[level]");
    }
    return true;
}

bool FindPassesChecked(uint32_t destFormat, uint32_t sourceFormat, uint32_t bltFlags, const CBltInterface** one,
                       const CBltInterface** two) {
    // This refusal leaves both outputs unwritten, and a missing first pass may leave *two set.
    // Callers have to go by the return value, not by the pointers.
    if (destFormat >= GR_FORMATS || sourceFormat >= GR_FORMATS)
        return Fail("format < GR_FORMATS");
    *one = ImgBltFind(destFormat, sourceFormat, bltFlags);
    *two = nullptr;
    // On success a null *two means that one pass is enough. Otherwise the way leads through ARGB
    // 8888, and the flags go only to the second lookup, because they concern what is kept in the
    // destination. If the source already is ARGB 8888, that second lookup repeats the one that
    // just failed, and the call is refused.
    if (*one)
        return true;
    *one = ImgBltFind(GR_FORMAT_ARGB_8888, sourceFormat, 0);
    *two = ImgBltFind(destFormat, GR_FORMAT_ARGB_8888, bltFlags);
    if (!*one)
        return Fail("*passOne");
    if (!*two) {
        *one = nullptr;
        return Fail("*passTwo");
    }
    return true;
}

// One region through the one or two passes.
void RunPasses(const CBltInterface* one, const CBltInterface* two, uint32_t* temp, uint8_t* dest, uint32_t destPitch,
               const uint8_t* source, uint32_t sourcePitch, Coord2u dims) {
    // temp is only touched with two passes and may be null otherwise.
    if (!two) {
        one->Blt(dest, static_cast<int32_t>(destPitch), source, static_cast<int32_t>(sourcePitch), &dims);
        return;
    }
    // The temporary image is packed tightly at 4 bytes per pixel, so temp must hold dims.x *
    // dims.y * 4 bytes.
    const int32_t tempPitch = static_cast<int32_t>(dims.x * 4);
    one->Blt(temp, tempPitch, source, static_cast<int32_t>(sourcePitch), &dims);
    two->Blt(dest, static_cast<int32_t>(destPitch), temp, tempPitch, &dims);
}

const uint32_t* PitchesOrTight(const uint32_t* given, uint32_t format, uint32_t width, uint32_t levels,
                               uint32_t* local) {
    // Only the first entry is tested: a null table or a leading 0 replaces the whole table with
    // computed pitches, otherwise all of it is used as given. local needs room for the levels and
    // must outlive the result, which may point to it.
    if (given && given[0])
        return given;
    ImgCalcFmtPitches(format, width, levels, local);
    return local;
}

//============================================================================
// The rectangle blit
//============================================================================

// A position in blocks: whole part plus a fraction n / d, d a power of two.
struct Pos {
    // n stays below d, so w is always the block that contains the position.
    uint32_t w, n = 0, d = 1;
    // The first block that starts at or after the position: 2 1/2 gives 3, while an exact 2 stays
    // 2.
    uint32_t InnerStart() const { return w + (n ? 1 : 0); }
    // Halves the position without losing the remainder. Starting at 5, one step gives 2 1/2, the
    // next 1 1/4, the next 5/8.
    void Down() {
        if (w & 1) {
            // An odd whole part leaves half a block over, which joins the fraction as (n + d) /
            // 2d. n has to be changed before d doubles.
            n += d;
            d *= 2;
        } else if (n) {
            d *= 2;
        }
        w >>= 1;
    }
};

// Plain data with no constructor, filled by position in ImgBltRect, so the order of the fields
// matters. It owns none of the arrays it points to.
class CRectBlit {
public:
    uint8_t* const* destBits;
    uint32_t destFormat;
    Coord2u destDims;
    const uint32_t* destPitches;
    uint32_t destBlockBytes;
    Coord2u destBlock;

    // Writes level L's rect (in destination blocks) from the level above.
    void RebuildRect(uint32_t level, const Rect2u& rect) const {
        // Level 0 has no level above to build from, and empty rects come up normally when a border
        // side has no width.
        if (!(rect.x1 > rect.x0) || !(rect.y1 > rect.y0) || !level)
            return;
        // Block (x0, y0) covers the blocks from (2 * x0, 2 * y0) in the level above, hence the
        // doubled offset with that level's own pitch.
        uint8_t* levels[2] = {
            destBits[level - 1] + 2 * (static_cast<size_t>(rect.y0) * destPitches[level - 1] +
                                       static_cast<size_t>(rect.x0) * destBlockBytes),
            destBits[level] + static_cast<size_t>(rect.y0) * destPitches[level] +
                static_cast<size_t>(rect.x0) * destBlockBytes,
        };
        // The size is in pixels of the level above. Small levels stop halving at one pixel or
        // block, so twice the rect can exceed that level: with an 8 wide image of single pixels,
        // level 4 asks for 2 pixels of a level 3 that is 1 wide, and w is cut to 1.
        uint32_t w = 2 * (rect.x1 - rect.x0) * destBlock.x, h = 2 * (rect.y1 - rect.y0) * destBlock.y;
        if ((static_cast<uint64_t>(w) << (level - 1)) > destDims.x)
            w = std::max(1u, destDims.x >> (level - 1));
        if ((static_cast<uint64_t>(h) << (level - 1)) > destDims.y)
            h = std::max(1u, destDims.y >> (level - 1));
        const uint32_t pitches[2] = {destPitches[level - 1], destPitches[level]};
        ImgMipGenerateLevels(levels, destFormat, Coord2u(w, h), pitches, 1, 2);
    }

    // Splits the ring between the two rects into four strips. Top and bottom take the full width
    // with the corners; left and right span only the inner height, so no block is built twice.
    void RebuildBorder(uint32_t level, const Rect2u& outer, const Rect2u& inner) const {
        if (outer.y0 < inner.y0)
            RebuildRect(level, {outer.x0, outer.y0, outer.x1, inner.y0});
        if (inner.y1 < outer.y1)
            RebuildRect(level, {outer.x0, inner.y1, outer.x1, outer.y1});
        if (outer.x0 < inner.x0 && inner.y0 < inner.y1)
            RebuildRect(level, {outer.x0, inner.y0, inner.x0, inner.y1});
        if (inner.x1 < outer.x1 && inner.y0 < inner.y1)
            RebuildRect(level, {inner.x1, inner.y0, outer.x1, inner.y1});
    }
};

// Moves the inner start of the side with the finer blocks so that both
// sides start at the same pixel.
void Reconcile(const Pos& dest, const Pos& source, uint32_t kd, uint32_t ks, uint32_t* destStart,
               uint32_t* sourceStart) {
    // The gaps from each position to its next whole block, as gd / dd and gs / ds. InnerStart has
    // already skipped these gaps; what remains is the difference between them in pixels.
    const uint32_t gd = dest.n ? dest.d - dest.n : 0, gs = source.n ? source.d - source.n : 0;
    const uint32_t dd = dest.d, ds = source.d;
    // Example: destination blocks of 4 pixels (kd = 2) at fraction 1/2, source of single pixels
    // (ks = 0) at a whole position. The destination skipped half a block, so the source must move
    // on by ((1 * 1 << 2) - 0) / 2 = 2 pixels. The division is exact when the phase checks below
    // have passed.
    if (ks < kd)
        *sourceStart += (((gd * ds) << (kd - ks)) - gs * dd) / (dd * ds);
    else if (ks > kd)
        *destStart += (((gs * dd) << (ks - kd)) - gd * ds) / (dd * ds);
}

// True if both positions have the same fraction of a pixel; m is the common denominator that
// avoids rounding. Copying from source pixel 4 to destination pixel 5 gives 2 and 2 1/2 one level
// down, 0 against 1 modulo 2, so source pixels no longer match destination pixels.
bool PixelPhase(const Pos& dest, const Pos& source, uint32_t kd, uint32_t ks) {
    const uint64_t m = static_cast<uint64_t>(source.d) * dest.d;
    return ((static_cast<uint64_t>(source.n) << ks) * dest.d) % m == ((static_cast<uint64_t>(dest.n) << kd) * source.d) % m;
}

// The same comparison in units of the finer block size. If it fails, an edge of the larger blocks
// does not fall on an edge of the smaller ones, and whole blocks cannot be copied across.
bool BlockPhase(const Pos& dest, const Pos& source, uint32_t kd, uint32_t ks) {
    const uint64_t m = static_cast<uint64_t>(source.d) * dest.d;
    const uint32_t sShift = ks > kd ? ks - kd : 0, dShift = kd > ks ? kd - ks : 0;
    return ((static_cast<uint64_t>(source.n) * dest.d) << sShift) % m ==
           ((static_cast<uint64_t>(dest.n) * source.d) << dShift) % m;
}

}  // namespace

// FindPassesChecked takes a null result to mean that no converter is registered for the exact
// combination, flags included.
const CBltInterface* ImgBltFind(uint32_t destFormat, uint32_t sourceFormat, uint32_t bltFlags) {
    return Converters().Find({destFormat, sourceFormat, bltFlags});
}

// Lets a caller learn in advance whether a conversion exists and whether it takes a second pass,
// without touching pixels.
bool ImgBltFindPasses(uint32_t destFormat, uint32_t sourceFormat, uint32_t bltFlags, const CBltInterface** passOne,
                      const CBltInterface** passTwo) {
    return FindPassesChecked(destFormat, sourceFormat, bltFlags, passOne, passTwo);
}

bool ImgBltLevels(uint8_t* const* destBits, uint32_t destFormat, const uint32_t* destPitches,
                  const uint8_t* const* sourceBits, uint32_t sourceFormat, const uint32_t* sourcePitches, Coord2u dims,
                  uint32_t levels, uint32_t bltFlags, uint32_t* passes) {
    // The count has to stay strictly below the maximum; it also bounds the two local pitch tables.
    if (levels >= MAX_MIP_LEVEL_COUNT)
        return Fail("levels < MAX_MIP_LEVEL_COUNT");
    if (!CheckLevelPointers(destBits, sourceBits, levels))
        return false;
    const CBltInterface *one, *two;
    // All refusals come before the allocation below, so none of them has memory to release.
    if (!FindPassesChecked(destFormat, sourceFormat, bltFlags, &one, &two))
        return false;
    uint32_t destLocal[MAX_MIP_LEVEL_COUNT], sourceLocal[MAX_MIP_LEVEL_COUNT];
    const uint32_t* dp = PitchesOrTight(destPitches, destFormat, dims.x, levels, destLocal);
    const uint32_t* sp = PitchesOrTight(sourcePitches, sourceFormat, dims.x, levels, sourceLocal);
    // Sized for level 0, the largest, and reused for the smaller levels. Direct conversions and
    // calls with 0 levels do without it.
    uint32_t* temp = nullptr;
    if (two && levels)
        temp = static_cast<uint32_t*>(
            MEM_ALLOC(BLT_MEM_ARENA, std::max(dims.x, 1u) * std::max(dims.y, 1u) * 4, BLT_MEM_CATEGORY));
    Coord2u size = dims;
    for (uint32_t level = 0; level < levels; ++level) {
        RunPasses(one, two, temp, destBits[level], dp[level], sourceBits[level], sp[level], size);
        // Each side halves on its own and stops at 1: 8x2 goes to 4x1, 2x1, 1x1.
        size = Coord2u(std::max(1u, size.x >> 1), std::max(1u, size.y >> 1));
    }
    // The count is optional and is set even when levels is 0.
    if (passes)
        *passes = two ? 2 : 1;
    if (temp)
        MemFree(temp);
    return true;
}

// Later steps rely on these checks: sizes that are powers of two halve evenly from level to level,
// and the ordering tests keep the unsigned subtractions in RectsInWholeBlocks from wrapping. A
// position equal to the size is allowed here; the empty rect it leads to is refused in ImgBltRect.
bool ImgBltCheckRect(Coord2u destPos, Coord2u destDims, const Rect2u& sourceRect, Coord2u sourceDims) {
    if (!IsPow2(destDims.x))
        return Fail("MathIsPow2(destDims.x)");
    if (!IsPow2(destDims.y))
        return Fail("MathIsPow2(destDims.y)");
    if (!IsPow2(sourceDims.x))
        return Fail("MathIsPow2(sourceDims.x)");
    if (!IsPow2(sourceDims.y))
        return Fail("MathIsPow2(sourceDims.y)");
    if (!(destPos.x <= destDims.x))
        return Fail("destPos.x <= destDims.x");
    if (!(destPos.y <= destDims.y))
        return Fail("destPos.y <= destDims.y");
    if (!(sourceRect.x0 <= sourceDims.x))
        return Fail("sourceRect.x0 <= sourceDims.x");
    if (!(sourceRect.y0 <= sourceDims.y))
        return Fail("sourceRect.y0 <= sourceDims.y");
    if (!(sourceRect.x1 >= sourceRect.x0))
        return Fail("sourceRect.x1 >= sourceRect.x0");
    if (!(sourceRect.y1 >= sourceRect.y0))
        return Fail("sourceRect.y1 >= sourceRect.y0");
    // The rectangle's end too: a blit never reads outside the source.
    if (!(sourceRect.x1 <= sourceDims.x))
        return Fail("sourceRect.x1 <= sourceDims.x");
    if (!(sourceRect.y1 <= sourceDims.y))
        return Fail("sourceRect.y1 <= sourceDims.y");
    return true;
}

namespace {

// Size minus one works as a mask because block sizes are powers of two: for 4, the mask 3 lets 8
// pass and refuses 2.
bool ImagesInWholeBlocks(Coord2u destDims, Coord2u sourceDims, Coord2u destBlock, Coord2u sourceBlock) {
    return AllInWholeBlocks({{destDims.x & (destBlock.x - 1), "!(destDims.x & destBlockMaskX)"},
                             {destDims.y & (destBlock.y - 1), "!(destDims.y & destBlockMaskY)"},
                             {sourceDims.x & (sourceBlock.x - 1), "!(sourceDims.x & sourceBlockMaskX)"},
                             {sourceDims.y & (sourceBlock.y - 1), "!(sourceDims.y & sourceBlockMaskY)"}});
}

// The copied rect (clipped to the destination) and the source rect lie on
// block edges.
bool RectsInWholeBlocks(Coord2u destPos, Coord2u destDims, const Rect2u& sourceRect, Coord2u destBlock,
                        Coord2u sourceBlock, Rect2u* destRect) {
    const uint32_t dmx = destBlock.x - 1, dmy = destBlock.y - 1, smx = sourceBlock.x - 1, smy = sourceBlock.y - 1;
    // Clips on the destination side only. At destination 48 of 64 with a source rect 32 wide, the
    // copy is min(16, 32) = 16 wide and ends at 64. The arguments must have passed
    // ImgBltCheckRect, or the subtractions could wrap.
    const uint32_t width = std::min(destDims.x - destPos.x, sourceRect.x1 - sourceRect.x0);
    const uint32_t height = std::min(destDims.y - destPos.y, sourceRect.y1 - sourceRect.y0);
    const Rect2u r = {destPos.x, destPos.y, destPos.x + width, destPos.y + height};
    *destRect = r;
    // The source rect is tested as given, not as clipped. destRect has already been set by now,
    // even if a test refuses.
    return AllInWholeBlocks({{r.x0 & dmx, "!(destRect.x0 & destBlockMaskX)"},
                             {r.y0 & dmy, "!(destRect.y0 & destBlockMaskY)"},
                             {r.x1 & dmx, "!(destRect.x1 & destBlockMaskX)"},
                             {r.y1 & dmy, "!(destRect.y1 & destBlockMaskY)"},
                             {sourceRect.x0 & smx, "!(sourceRect.x0 & sourceBlockMaskX)"},
                             {sourceRect.y0 & smy, "!(sourceRect.y0 & sourceBlockMaskY)"},
                             {sourceRect.x1 & smx, "!(sourceRect.x1 & sourceBlockMaskX)"},
                             {sourceRect.y1 & smy, "!(sourceRect.y1 & sourceBlockMaskY)"}});
}

}  // namespace

// If the image sizes fail, the rects are not looked at and destRect stays unwritten.
bool ImgBltCheckBlocks(Coord2u destPos, Coord2u destDims, const Rect2u& sourceRect, Coord2u sourceDims,
                       Coord2u destBlock, Coord2u sourceBlock, Rect2u* destRect) {
    return ImagesInWholeBlocks(destDims, sourceDims, destBlock, sourceBlock) &&
           RectsInWholeBlocks(destPos, destDims, sourceRect, destBlock, sourceBlock, destRect);
}

bool ImgBltRect(uint8_t* const* destBits, uint32_t destFormat, Coord2u destPos, Coord2u destDims,
                const uint32_t* destPitches, const uint8_t* const* sourceBits, uint32_t sourceFormat,
                const Rect2u& sourceRect, Coord2u sourceDims, const uint32_t* sourcePitches, uint32_t levels,
                uint32_t bltFlags, uint32_t* passes) {
    if (!ImgBltCheckRect(destPos, destDims, sourceRect, sourceDims))
        return false;
    if (destFormat >= GR_FORMATS || sourceFormat >= GR_FORMATS)
        return Fail("format < GR_FORMATS");
    // Keeping both colour and alpha would leave nothing to write, and the next two checks require
    // that the part to be kept exists in the destination format.
    if ((bltFlags & GR_BLT_PRESERVE_DEST_RGB) && (bltFlags & GR_BLT_PRESERVE_DEST_ALPHA))
        return Fail("!(bltFlags & GR_BLT_PRESERVE_DEST_RGB) || !(bltFlags & GR_BLT_PRESERVE_DEST_ALPHA)");
    if ((bltFlags & GR_BLT_PRESERVE_DEST_RGB) && !(ImgFmtClassify(destFormat) & IMG_FMT_COLOR))
        return Fail("!(bltFlags & GR_BLT_PRESERVE_DEST_RGB) || (ImgFmtClassify(destFormat) & IMG_FMT_COLOR)");
    if ((bltFlags & GR_BLT_PRESERVE_DEST_ALPHA) && !(ImgFmtClassify(destFormat) & IMG_FMT_ALPHA))
        return Fail("!(bltFlags & GR_BLT_PRESERVE_DEST_ALPHA) || (ImgFmtClassify(destFormat) & IMG_FMT_ALPHA)");

    const Coord2u db = ImgFmtGetBlockDims(destFormat), sb = ImgFmtGetBlockDims(sourceFormat);
    // Bit count times pixels per block, in bytes: 4 bits * 4 * 4 / 8 = 8 for DXT1. For a format
    // without blocks this is simply the size of a pixel.
    const uint32_t destBlockBytes = ImgFmtGetBitCount(destFormat) * db.x * db.y / 8;
    const uint32_t sourceBlockBytes = ImgFmtGetBitCount(sourceFormat) * sb.x * sb.y / 8;
    if (!ImagesInWholeBlocks(destDims, sourceDims, db, sb))
        return false;
    if (!levels)
        return Fail("levels");
    Rect2u destRect;
    if (!RectsInWholeBlocks(destPos, destDims, sourceRect, db, sb, &destRect))
        return false;
    const uint32_t width = destRect.x1 - destRect.x0, height = destRect.y1 - destRect.y0;
    // Refusing an empty rect here also ensures that level 0 is always copied below, so rebuilding
    // never has to start without a level above.
    if (!width || !height)
        return Fail("level");
    const CBltInterface *one, *two;
    if (!FindPassesChecked(destFormat, sourceFormat, bltFlags, &one, &two))
        return false;
    if (levels >= MAX_MIP_LEVEL_COUNT)
        return Fail("levels < MAX_MIP_LEVEL_COUNT");
    if (!CheckLevelPointers(destBits, sourceBits, levels))
        return false;

    uint32_t destLocal[MAX_MIP_LEVEL_COUNT], sourceLocal[MAX_MIP_LEVEL_COUNT];
    const uint32_t* dp = PitchesOrTight(destPitches, destFormat, destDims.x, levels, destLocal);
    const uint32_t* sp = PitchesOrTight(sourcePitches, sourceFormat, sourceDims.x, levels, sourceLocal);
    // Room for the clipped rect at level 0. The inner rect covers at most half as many pixels per
    // side at each further level, so the buffer is large enough throughout.
    uint32_t* temp = two ? static_cast<uint32_t*>(MEM_ALLOC(BLT_MEM_ARENA, width * height * 4, BLT_MEM_CATEGORY))
                         : nullptr;

    const CRectBlit rebuild{destBits, destFormat, destDims, dp, destBlockBytes, db};
    const uint32_t kdx = Log2(db.x), kdy = Log2(db.y), ksx = Log2(sb.x), ksy = Log2(sb.y);
    // The shifts lose nothing, because the rects were found to lie on block edges. All fractions
    // start at 0.
    Pos dx{destPos.x >> kdx}, dy{destPos.y >> kdy}, sx{sourceRect.x0 >> ksx}, sy{sourceRect.y0 >> ksy};
    // The outer rect holds the blocks the copied area touches and the inner rect those it covers
    // completely. Both are counted in destination blocks and are equal at level 0.
    uint32_t outerEndX = destRect.x1 >> kdx, outerEndY = destRect.y1 >> kdy;
    uint32_t innerEndX = outerEndX, innerEndY = outerEndY;

    uint32_t level = 0;
    for (;;) {
        // Example with 1x1 blocks, destination 3 to 7 and the source also starting at 3: at level
        // 1 the start is 1 1/2, the outer rect is 1 to 4 and the inner one 2 to 3. Block 2 is
        // copied from the source's level 1, and blocks 1 and 3 are rebuilt from the destination's
        // level 0.
        uint32_t dsx = dx.InnerStart(), dsy = dy.InnerStart(), ssx = sx.InnerStart(), ssy = sy.InnerStart();
        Reconcile(dx, sx, kdx, ksx, &dsx, &ssx);
        Reconcile(dy, sy, kdy, ksy, &dsy, &ssy);
        // No block is covered completely any more. level has not been written yet, so the loop
        // after this one takes it over.
        if (dsx >= innerEndX || dsy >= innerEndY)
            break;
        uint8_t* dest = destBits[level] + static_cast<size_t>(dsy) * dp[level] + static_cast<size_t>(dsx) * destBlockBytes;
        const uint8_t* source =
            sourceBits[level] + static_cast<size_t>(ssy) * sp[level] + static_cast<size_t>(ssx) * sourceBlockBytes;
        // The size is given in destination pixels and holds for the source too, since the copy
        // does not scale.
        RunPasses(one, two, temp, dest, dp[level], source, sp[level],
                  Coord2u((innerEndX - dsx) * db.x, (innerEndY - dsy) * db.y));
        // Completes this level before the next one starts, whose border is built by reading it. At
        // level 0 the ring is empty.
        rebuild.RebuildBorder(level, {dx.w, dy.w, outerEndX, outerEndY}, {dsx, dsy, innerEndX, innerEndY});
        // Leaving here skips the halving below, which does no harm: with level equal to levels the
        // loop that uses outer does not run.
        if (++level == levels)
            break;
        for (Pos* p : {&dx, &dy, &sx, &sy})
            p->Down();
        // Outer ends round up and inner ends round down, so a block covered only in part counts as
        // border.
        outerEndX = (outerEndX + 1) >> 1;
        outerEndY = (outerEndY + 1) >> 1;
        innerEndX >>= 1;
        innerEndY >>= 1;
        // An early way out when the inner end does not even pass the block holding the start.
        if (innerEndX <= dx.w || innerEndY <= dy.w)
            break;
        // Both axes must still match to the pixel, or the source's smaller level would be copied
        // half a pixel or so out of place.
        if (!PixelPhase(dx, sx, kdx, ksx) || !PixelPhase(dy, sy, kdy, ksy))
            break;
        // With single pixels on both sides this test would only repeat the one above, so it runs
        // just when an axis has larger blocks.
        if ((db.x > 1 || sb.x > 1) && !BlockPhase(dx, sx, kdx, ksx))
            break;
        if ((db.y > 1 || sb.y > 1) && !BlockPhase(dy, sy, kdy, ksy))
            break;
    }
    // At each early exit these values already belong to level, the first one not yet written.
    Rect2u outer = {dx.w, dy.w, outerEndX, outerEndY};
    // Levels are built in rising order, each from the one before. The rect grows to whole blocks
    // as it halves, start down and end up: 1 to 4 becomes 0 to 2, so each block touched by the
    // change is refreshed.
    for (; level < levels; ++level) {
        rebuild.RebuildRect(level, outer);
        outer = {outer.x0 >> 1, outer.y0 >> 1, (outer.x1 + 1) >> 1, (outer.y1 + 1) >> 1};
    }
    if (passes)
        *passes = two ? 2 : 1;
    if (temp)
        MemFree(temp);
    return true;
}
