/*
 * Paints dyed, masked copies of a DXT5 source into a DXT5 destination one 4x4 block at a time,
 * directly or as a job. ImgComposite makes its checks before the first write, turns each layer's
 * dye into a matrix once, then passes each block to CompositeBlock with the masks moved to that
 * block. There the masks pick the layers that show, and that choice decides how much work the
 * colour half needs. The job functions keep their arguments and a done word inside the job record;
 * pixel buffers are only pointed to, so they must live until the job is done.
 */
#include "Engine/Gr/Img/ImgComposite.h"

#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Img/ImgAdjust.h"
#include "Engine/Gr/Img/ImgBltPixel.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Services/JobManager/JobManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace ImgBltPx;

constexpr uint32_t BLOCK_SIZE = 4;
constexpr uint32_t PIXELS = BLOCK_PIXELS;

// Channels run blue, green, red, so brace lists give blue first, matching the rows and columns
// Transform uses.
struct Rgb {
    float b = 0, g = 0, r = 0;
};

// Each field is divided by its own maximum, so full intensity is exactly 1 in five and six bits
// alike: 0x8410 gives blue 16/31, green 32/63, red 16/31.
Rgb FromRgb565(uint32_t c) {
    return {static_cast<float>(c & 31) / 31.0f, static_cast<float>((c >> 5) & 63) / 63.0f,
            static_cast<float>(c >> 11) / 31.0f};
}

Rgb Clamp01(Rgb c) { return {std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.r, 0.0f, 1.0f)}; }

// The fourth column is an offset added after the 3x3 product. The result may leave 0 to 1, so it
// has to be clamped before it is packed or made into a palette.
Rgb Transform(const ImgColorMatrix& m, Rgb c) {
    const float in[3] = {c.b, c.g, c.r};
    float out[3];
    for (uint32_t row = 0; row < 3; ++row)
        out[row] = m.m[row][0] * in[0] + m.m[row][1] * in[1] + m.m[row][2] * in[2] + m.m[row][3];
    return {out[0], out[1], out[2]};
}

// Like the colour-adjustment matrix, in channel units 0 to 1.
ImgColorMatrix DyeMatrix(uint32_t mode, const ImgDyeParams& dye) {
    ImgColorMatrix m;
    // The dye bit 0x80 is part of modes 200 (0xC8) and 130 (0x82) but not of 80 (0x50), so base
    // and alpha layers are dyed and a multiply is not.
    if (!(mode & IMG_COMPOSITE_DYED)) {
        ImgAdjMatrixInit(&m, 0, 1, 0, 1, 1);
        return m;
    }
    ImgAdjMatrixInit(&m, dye.brightness, dye.contrast, dye.hue, dye.saturation, dye.value);
    // The brightness and contrast offset scales with the channel range:
    // 0.5 in place of 128.
    for (uint32_t row = 0; row < 3; ++row)
        m.m[row][3] /= 256.0f;
    return m;
}

// The four-colour palette of two end points.
void Palette4(Rgb e0, Rgb e1, Rgb out[4]) {
    // There is no three-colour case: a DXT5 colour half has four colours whatever the order of its
    // end points.
    out[0] = e0;
    out[1] = e1;
    out[2] = {2.0f / 3 * e0.b + 1.0f / 3 * e1.b, 2.0f / 3 * e0.g + 1.0f / 3 * e1.g, 2.0f / 3 * e0.r + 1.0f / 3 * e1.r};
    out[3] = {1.0f / 3 * e0.b + 2.0f / 3 * e1.b, 1.0f / 3 * e0.g + 2.0f / 3 * e1.g, 1.0f / 3 * e0.r + 2.0f / 3 * e1.r};
}

// The six bytes after the two end points hold 16 three-bit indices, pixel 0 in the lowest bits.
// Copying them to the front of a 64-bit word relies on little-endian byte order.
uint64_t AlphaIndexBits(const uint8_t* half) {
    uint64_t bits = 0;
    std::memcpy(&bits, half + 2, 6);
    return bits;
}

// The mask's 16 alphas in 0..1.
void MaskAlphas(const uint8_t* mask, float out[PIXELS]) {
    const float a0 = mask[0] / 255.0f, a1 = mask[1] / 255.0f;
    float v[8] = {a0, a1};
    // The order of the end points selects the palette. 255, 0 gives eight values, with index 2 at
    // 6/7; 0, 255 gives six, with index 3 at 2/5 and indices 6 and 7 fixed at 0 and 1. Equal end
    // points take the six-value form.
    if (mask[1] < mask[0]) {
        for (uint32_t i = 2; i < 8; ++i)
            v[i] = ((8 - i) * a0 + (i - 1) * a1) / 7.0f;
    } else {
        for (uint32_t i = 2; i < 6; ++i)
            v[i] = ((6 - i) * a0 + (i - 1) * a1) / 5.0f;
        v[6] = 0.0f;
        v[7] = 1.0f;
    }
    const uint64_t bits = AlphaIndexBits(mask);
    for (uint32_t i = 0; i < PIXELS; ++i)
        out[i] = v[(bits >> (3 * i)) & 7];
}

void DecodeAlphas(const uint8_t* half, uint32_t out[PIXELS]) {
    uint32_t v[8];
    ImgDxtAlphaPalette(v, half[0], half[1]);
    const uint64_t bits = AlphaIndexBits(half);
    for (uint32_t i = 0; i < PIXELS; ++i)
        out[i] = v[(bits >> (3 * i)) & 7];
}

uint32_t Pack565(Rgb c) {
    // A value above 1 would spill into the neighbouring bit field, so clamping comes first.
    // Rounding is to nearest: 0.5 in all channels packs as 16, 32, 16, which is 0x8410.
    c = Clamp01(c);
    const auto q = [](float v, float scale) { return static_cast<uint32_t>(std::lround(v * scale)); };
    return q(c.r, 31.0f) << 11 | q(c.g, 63.0f) << 5 | q(c.b, 31.0f);
}

// The source colour half's end points through the dye into the destination.
void Recolour(uint8_t* destHalf, const uint8_t* sourceHalf, const ImgColorMatrix& dye) {
    const uint32_t e0 = Pack565(Transform(dye, FromRgb565(Load16(sourceHalf))));
    const uint32_t e1 = Pack565(Transform(dye, FromRgb565(Load16(sourceHalf + 2))));
    uint32_t indices = Load32(sourceHalf + 4);
    // Equal end points make all four palette colours the same, so the indices carry nothing and
    // become 0.
    if (e0 == e1)
        indices = 0;
    else if (e0 < e1)
        indices ^= 0x55555555u;
    Store16(destHalf, std::max(e0, e1));
    Store16(destHalf + 2, std::min(e0, e1));
    Store32(destHalf + 4, indices);
}

// Dye and mode are set once per request; the mask pointer is moved for each block.
struct Layer {
    const uint8_t* mask;  // this block's mask, or null
    ImgColorMatrix dye;
    uint32_t mode;
};

bool Fail(const char* text) {
    LogPrintf(LOG_ERROR, "Image composite refused: %s", text);
    return false;
}

// One block of the destination; source and masks at the same place.
void CompositeBlock(uint8_t* dest, const uint8_t* source, const Layer* layers, uint32_t layerCount) {
    const uint8_t* sourceColor = source + 8;
    // Indices of the layers that contribute colour, bottom to top. A layer is pushed at most once,
    // so the pass limit is enough room.
    uint32_t stack[IMG_COMPOSITE_MAX_PASS_COUNT];
    uint32_t depth = 0;
    bool opaqueBase = false, alphaMerge = false, multiply = false;
    uint32_t first = 0;
    if (layers[0].mode == IMG_COMPOSITE_MODE_BASE) {
        // A base replaces the alpha half at once, so a later alpha merge sees the source's alphas
        // as the destination's.
        std::memcpy(dest, source, 8);
        stack[depth++] = 0;
        opaqueBase = true;
        first = 1;
    } else if (layers[0].mode == IMG_COMPOSITE_MODE_MULTIPLY) {
        // White at index 0 for all pixels multiplies by 1, so the layer can be dropped and the
        // block may need no colour work.
        const bool white = Load16(sourceColor) == 0xFFFF && Load32(sourceColor + 4) == 0;
        if (!white) {
            stack[depth++] = 0;
            multiply = true;
        }
        first = 1;
    }
    for (uint32_t i = first; i < layerCount; ++i) {
        if (!layers[i].mask)
            continue;
        const DxtAlphaClass c = ClassifyInterpAlpha(layers[i].mask);
        if (c == DxtAlphaClass::TRANSPARENT)
            continue;
        // An opaque mask hides everything below it, including the destination and a pending
        // multiply, so the stack starts again from this layer.
        if (c == DxtAlphaClass::OPAQUE) {
            depth = 0;
            opaqueBase = true;
            multiply = false;
        }
        stack[depth++] = i;
        // This flag outlives a later opaque layer: the alphas are still merged when that layer
        // hides this one's colour.
        if (layers[i].mode == IMG_COMPOSITE_MODE_ALPHA)
            alphaMerge = true;
    }
    if (alphaMerge) {
        uint32_t s[PIXELS], d[PIXELS], merged[PIXELS];
        DecodeAlphas(source, s);
        DecodeAlphas(dest, d);
        for (uint32_t i = 0; i < PIXELS; ++i) {
            // The mask's alpha plays no part here; it only decided whether the layer counts. With
            // source and destination both 64, the result is 64 + 191 * 64 / 255 = 111.
            const uint32_t a = s[i] > 127 ? s[i] : d[i] >= 128 ? d[i] : d[i] + (255 - d[i]) * s[i] / 255;
            merged[i] = a << 24;
        }
        DxtAlphaInterpBlock half;
        ImgDxtEncodeAlphaInterp(&half, merged);
        std::memcpy(dest, &half, 8);
    }
    if (!depth)
        return;
    uint8_t* destColor = dest + 8;
    // One layer covering the whole block needs no decoding, which also spares the colours a second
    // lossy encoding.
    if (depth == 1 && opaqueBase) {
        if (layers[stack[0]].mode & IMG_COMPOSITE_DYED)
            Recolour(destColor, sourceColor, layers[stack[0]].dye);
        else
            std::memcpy(destColor, sourceColor, 8);
        return;
    }
    // All layers share the source's end points and indices and differ only in dye, so dyeing two
    // end points per layer replaces dyeing 16 pixels.
    const Rgb s0 = FromRgb565(Load16(sourceColor)), s1 = FromRgb565(Load16(sourceColor + 2));
    Rgb sourcePal[4];
    Palette4(s0, s1, sourcePal);
    Rgb px[PIXELS];
    uint32_t next = 0;
    // Blending starts from the opaque bottom layer if there is one, otherwise from the
    // destination's present colours.
    if (opaqueBase) {
        const Layer& base = layers[stack[0]];
        Rgb pal[4];
        if (base.mode & IMG_COMPOSITE_DYED)
            Palette4(Clamp01(Transform(base.dye, s0)), Clamp01(Transform(base.dye, s1)), pal);
        else
            Palette4(s0, s1, pal);
        for (uint32_t i = 0; i < PIXELS; ++i)
            px[i] = pal[ColorIndex(sourceColor, i)];
        next = 1;
    } else {
        Rgb pal[4];
        Palette4(FromRgb565(Load16(destColor)), FromRgb565(Load16(destColor + 2)), pal);
        for (uint32_t i = 0; i < PIXELS; ++i)
            px[i] = pal[ColorIndex(destColor, i)];
    }
    // Only layer 0 can multiply, and it does so with the undyed source. It must come before the
    // blends, which lie on top of it.
    if (multiply && next < depth && stack[next] == 0) {
        for (uint32_t i = 0; i < PIXELS; ++i) {
            const Rgb& m = sourcePal[ColorIndex(sourceColor, i)];
            px[i] = {px[i].b * m.b, px[i].g * m.g, px[i].r * m.r};
        }
        ++next;
    }
    for (; next < depth; ++next) {
        const Layer& layer = layers[stack[next]];
        Rgb pal[4];
        if (layer.mode & IMG_COMPOSITE_DYED)
            Palette4(Clamp01(Transform(layer.dye, s0)), Clamp01(Transform(layer.dye, s1)), pal);
        else
            Palette4(s0, s1, pal);
        float alpha[PIXELS];
        if (layer.mask)
            MaskAlphas(layer.mask, alpha);
        else
            std::fill(alpha, alpha + PIXELS, 1.0f);
        for (uint32_t i = 0; i < PIXELS; ++i) {
            const Rgb& c = pal[ColorIndex(sourceColor, i)];
            const float a = alpha[i];
            px[i] = {(1 - a) * px[i].b + c.b * a, (1 - a) * px[i].g + c.g * a, (1 - a) * px[i].r + c.r * a};
        }
    }
    uint32_t pixels[PIXELS];
    for (uint32_t i = 0; i < PIXELS; ++i) {
        const Rgb c = Clamp01(px[i]);
        const auto byte = [](float v) { return static_cast<uint32_t>(std::floor(v * 255.0f)); };
        pixels[i] = 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    }
    uint32_t words[4], count = 0;
    // Only the first two words are stored, as the colour half is 8 bytes; the alpha half was
    // settled above.
    ImgDxtEncodeBlock(words, &count, pixels, 0, DXT_COLOR_STRAIGHT);
    for (uint32_t i = 0; i < count && i < 2; ++i)
        Store32(destColor + 4 * i, words[i]);
}

struct CompositeJob {
    ImgCompositeRequest request;
    volatile int32_t done;
};
// The record is placed directly in the job's data area, so it must fit there.
static_assert(sizeof(CompositeJob) <= sizeof(JmJob::data));

void ImgCompositeJobProc(JmJob* job) {
    CompositeJob* data = reinterpret_cast<CompositeJob*>(job->data);
    // The result is dropped: the done word says that the job has ended, not that the request was
    // accepted.
    ImgComposite(data->request);
    AtomicExchange(&data->done, 1);
}

struct BltJob {
    ImgBltRectArgs args;
    volatile int32_t done;
};
static_assert(sizeof(BltJob) <= sizeof(JmJob::data));

void ImgBltJobProc(JmJob* job) {
    BltJob* data = reinterpret_cast<BltJob*>(job->data);
    const ImgBltRectArgs& a = data->args;
    ImgBltRect(a.destBits, a.destFormat, a.destPos, a.destDims, a.destPitches, a.sourceBits, a.sourceFormat,
               a.sourceRect, a.sourceDims, a.sourcePitches, a.levels, a.bltFlags);
    // Set last, so that a caller who sees it finds the blit already returned.
    AtomicExchange(&data->done, 1);
}

}  // namespace

bool ImgComposite(const ImgCompositeRequest& request) {
    const Coord2u destPos(request.destX, request.destY), destDims(request.destWidth, request.destHeight);
    const Coord2u sourceDims(request.sourceWidth, request.sourceHeight);
    const Rect2u& sr = request.sourceRect;
    if (!request.destBits || !request.sourceBits)
        return Fail("bits");
    // Zero is refused too, because CompositeBlock reads layer 0 unconditionally; the upper limit
    // guards the fixed arrays.
    if (!request.layerCount || request.layerCount > IMG_COMPOSITE_MAX_PASS_COUNT)
        return Fail("passCount <= IMG_COMPOSITE_MAX_PASS_COUNT");
    if (!ImgBltCheckRect(destPos, destDims, sr, sourceDims))
        return false;
    Rect2u destRect;
    if (!ImgBltCheckBlocks(destPos, destDims, sr, sourceDims, Coord2u(BLOCK_SIZE, BLOCK_SIZE),
                           Coord2u(BLOCK_SIZE, BLOCK_SIZE), &destRect))
        return false;
    // The loop counts come from the destination rectangle, which the check has clipped, and not
    // from the source rectangle.
    const uint32_t rows = destRect.y1 - destRect.y0, columns = destRect.x1 - destRect.x0;
    for (uint32_t i = 0; i < request.layerCount; ++i) {
        const bool maskOptional = i == 0 && (request.modes[0] == IMG_COMPOSITE_MODE_BASE ||
                                             request.modes[0] == IMG_COMPOSITE_MODE_MULTIPLY);
        if (!request.masks[i] && !maskOptional)
            return Fail("mask");
    }
    const uint32_t destPitch = ImgCalcFmtPitch(GR_FORMAT_DXT5, destDims.x, 0);
    const uint32_t sourcePitch = ImgCalcFmtPitch(GR_FORMAT_DXT5, sourceDims.x, 0);
    const uint32_t maskPitch = ImgCalcFmtPitch(GR_FORMAT_DXTA, sourceDims.x, 0);
    Layer layers[IMG_COMPOSITE_MAX_PASS_COUNT];
    for (uint32_t i = 0; i < request.layerCount; ++i) {
        layers[i].dye = DyeMatrix(request.modes[i], request.dyes[i]);
        layers[i].mode = request.modes[i];
    }
    for (uint32_t by = 0; by < rows / 4; ++by) {
        // Pixel positions become block positions: y 8 is block row 2. Masks are addressed by the
        // source's position, at 8 bytes a block against 16 for the images.
        const uint32_t sy = sr.y0 / 4 + by, dy = destPos.y / 4 + by;
        for (uint32_t bx = 0; bx < columns / 4; ++bx) {
            const uint32_t sx = sr.x0 / 4 + bx, dx = destPos.x / 4 + bx;
            for (uint32_t i = 0; i < request.layerCount; ++i)
                layers[i].mask = request.masks[i] ? request.masks[i] + static_cast<size_t>(sy) * maskPitch + 8 * sx
                                                  : nullptr;
            CompositeBlock(request.destBits + static_cast<size_t>(dy) * destPitch + 16 * dx,
                           request.sourceBits + static_cast<size_t>(sy) * sourcePitch + 16 * sx, layers,
                           request.layerCount);
        }
    }
    return true;
}

void ImgCompositeJobCreate(JmGroup* group, JmJob* job, const ImgCompositeRequest& request) {
    CompositeJob* data = reinterpret_cast<CompositeJob*>(job->data);
    // The request is copied but the images and masks it points to are not. The record is complete
    // before the group receives it.
    data->request = request;
    data->done = 0;
    JmJobSetProc(job, ImgCompositeJobProc);
    job->queued = 0;
    JmGroupAddJob(group, job);
}

bool ImgCompositeJobDone(const JmJob* job) {
    // Adding 0 is an atomic read; it needs a writable pointer, hence the cast.
    return AtomicAdd(&const_cast<CompositeJob*>(reinterpret_cast<const CompositeJob*>(job->data))->done, 0) != 0;
}

JmGroup* ImgBltJobCreate(const ImgBltRectArgs& args, JmJob** job) {
    JmGroup* group = JmGroupCreate();
    JmJob* record = JmJobAlloc();
    BltJob* data = reinterpret_cast<BltJob*>(record->data);
    // The bits and pitches members point to the caller's arrays, so those arrays must last as long
    // as the images.
    data->args = args;
    data->done = 0;
    JmJobSetProc(record, ImgBltJobProc);
    record->queued = 0;
    JmGroupAddJob(group, record);
    *job = record;
    return group;
}

bool ImgBltJobDone(const JmJob* job) {
    return AtomicAdd(&const_cast<BltJob*>(reinterpret_cast<const BltJob*>(job->data))->done, 0) != 0;
}

bool ImgJobWanted(bool forceSync, const Rect2u& rect) {
    // Widening the first extent keeps the product from wrapping at 32 bits. 64 by 64 is 4,096
    // pixels and stays synchronous.
    return !forceSync && static_cast<uint64_t>(rect.x1 - rect.x0) * (rect.y1 - rect.y0) >= 4097;
}
