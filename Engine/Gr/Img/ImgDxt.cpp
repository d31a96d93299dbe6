/*
 * Compresses and expands 16-pixel DXT blocks, with pixels held as 32-bit ARGB. The format entry
 * points look up an alpha and a colour mode for the format, then pass the block to
 * ImgDxtEncodeBlock or ImgDxtDecodeBlock. Encoding writes alpha first and, where colour depends on
 * alpha, reads it back as a decoder would before adjusting the colours. End points are fitted in a
 * luma-chroma space and then refined one 565 step at a time. The order of the two stored end
 * points selects the palette mode, so each encoder has to keep that order deliberate.
 */
#include "Engine/Gr/Img/ImgDxt.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgPrec.h"

#include <cmath>
#include <initializer_list>
#include <cstring>

namespace {

inline uint32_t B(uint32_t p) { return p & 0xFF; }
inline uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
inline uint32_t R(uint32_t p) { return (p >> 16) & 0xFF; }
inline uint32_t A(uint32_t p) { return p >> 24; }
// Nothing is masked here, so each channel must already lie in 0..255 or it spills into its
// neighbour.
inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// The channels index lookup tables directly and must be byte values.
inline uint32_t To565(uint32_t r, uint32_t g, uint32_t b) {
    return g_imgPrecTable[IMG_PREC_8_TO_5 + r] << 11 | g_imgPrecTable[IMG_PREC_8_TO_6 + g] << 5 |
           g_imgPrecTable[IMG_PREC_8_TO_5 + b];
}
// RGB565 widened to 8-bit channels, alpha 0.
inline uint32_t From565(uint32_t c) {
    return g_imgPrecTable[IMG_PREC_5_TO_8 + (c >> 11)] << 16 | g_imgPrecTable[IMG_PREC_6_TO_8 + ((c >> 5) & 0x3F)] << 8 |
           g_imgPrecTable[IMG_PREC_5_TO_8 + (c & 0x1F)];
}

// The working space: fixed-point Y'CbCr with 24-bit components.
struct Ycc {
    uint32_t c[3];  // Y, Cb, Cr
};

// The weights keep every component within 0..0xFFFFFF, so the casts never see a negative number.
// The Y weights add up to 65793, and 65793 * 255 is exactly 0xFFFFFF for white. Pure blue takes Cb
// to the same top, and yellow takes it to 0.
inline Ycc ToYcc(uint32_t p) {
    const int32_t r = R(p), g = G(p), b = B(p);
    return {{static_cast<uint32_t>(13992 * r + 47053 * g + 4748 * b),
             static_cast<uint32_t>(32897 * b - 7540 * r - 25356 * g + 8388480),
             static_cast<uint32_t>(32897 * r - 29881 * g - 3015 * b + 8388480)}};
}

inline uint32_t Clamp255(int64_t v) {
    return v < 0 ? 0 : v > 255 ? 255 : static_cast<uint32_t>(v);
}

// Needs 64-bit signed arithmetic, since the products pass 32 bits and may be negative. The clamp
// matters even for plain colours: black gives a red just below 0 and white gives 256.
inline uint32_t FromYcc(const Ycc& ycc) {
    const int64_t y = ycc.c[0], cb = ycc.c[1], cr = ycc.c[2];
    const uint32_t r = Clamp255(((y - 13209184) * 65536 + cr * 103197) >> 32);
    const uint32_t g = Clamp255(((y + 5498944) * 65536 - cb * 12272 - cr * 30688) >> 32);
    const uint32_t b = Clamp255(((y - 15566416) * 65536 + cb * 121613) >> 32);
    return Argb(0, r, g, b);
}

// Y counts twice. The largest distance is 4 * 0xFFFFFF, so the sum over 16 pixels still fits 32
// bits and stays below the 0xFFFFFFFF used for "no result".
inline uint32_t Distance(const Ycc& a, const Ycc& b) {
    auto diff = [](uint32_t x, uint32_t y) { return x > y ? x - y : y - x; };
    return 2 * diff(a.c[0], b.c[0]) + diff(a.c[1], b.c[1]) + diff(a.c[2], b.c[2]);
}

// Palette entries of two end points: four-colour mode when c0 > c1.
void BuildPalette(uint32_t* palette, uint32_t c0, uint32_t c1) {
    const uint32_t e0 = From565(c0), e1 = From565(c1);
    palette[0] = e0;
    palette[1] = e1;
    if (c0 > c1) {
        // Thirds are rounded to nearest: from 255 and 0 the two middle entries come out as 170 and
        // 85.
        palette[2] = Argb(0, (2 * R(e0) + R(e1) + 1) / 3, (2 * G(e0) + G(e1) + 1) / 3, (2 * B(e0) + B(e1) + 1) / 3);
        palette[3] = Argb(0, (R(e0) + 2 * R(e1) + 1) / 3, (G(e0) + 2 * G(e1) + 1) / 3, (B(e0) + 2 * B(e1) + 1) / 3);
    } else {
        palette[2] = Argb(0, (R(e0) + R(e1) + 1) / 2, (G(e0) + G(e1) + 1) / 2, (B(e0) + B(e1) + 1) / 2);
        // Three-colour mode has no fourth colour. The midpoint is repeated here, and
        // ImgDxtExpandPalette later makes this entry transparent.
        palette[3] = palette[2];
    }
}

// In four-colour use colour 0 must be above colour 1; in three-colour use
// at or below it.
inline void OrderEndpoints(uint32_t* ends, bool four) {
    // Equal ends cannot be put in four-colour order by swapping; Evaluate rejects such a pair.
    if (four ? ends[0] <= ends[1] : ends[0] > ends[1]) {
        const uint32_t t = ends[0];
        ends[0] = ends[1];
        ends[1] = t;
    }
}

// Least-squares line of y against x over the opaque pixels.
void FitLine(const double* x, const double* y, uint32_t n, double* slope, double* intercept) {
    double sx = 0, sy = 0;
    for (uint32_t i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
    }
    // n must not be 0. The colour encoder returns early when no pixel is opaque.
    const double mx = sx / n;
    double num = 0, den = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // The mean of y need not be subtracted, because the offsets of x from its mean add up to
        // zero.
        num += y[i] * (x[i] - mx);
        den += (x[i] - mx) * (x[i] - mx);
    }
    // With x practically constant, or a slope too steep to trust, the line becomes flat at the
    // mean of y. The test on den comes first and so also guards the division.
    if (den < 1.0 || std::fabs(num / den) > 100.0) {
        *slope = 0;
        *intercept = sy / n;
        return;
    }
    *slope = num / den;
    *intercept = (sy - *slope * sx) / n;
}

// Converting a double outside the target's range is undefined in C++, so fitted values are limited
// before the cast.
inline uint32_t ClampU32(double v) {
    return v <= 0 ? 0 : v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

// One trial of the search. The residuals are sums of pixel minus palette colour, so a positive one
// means the block is too dark in that channel. Their order matches FIELD_MASK and FIELD_STEP.
struct Candidate {
    uint32_t ends[2];
    uint32_t indices;
    int32_t residual[3];  // blue, green, red
};

// The error of a pair of end points and its indices and residuals.
uint32_t Evaluate(Candidate* cand, const uint32_t* pixels, const Ycc* ycc, uint32_t opaqueMask, uint32_t n) {
    // Sixteen opaque pixels select four-colour mode; fewer need three-colour mode, where index 3
    // is free to mean transparent.
    const bool four = n == 16;
    if (four && cand->ends[0] <= cand->ends[1])
        return 0xFFFFFFFFu;
    uint32_t palette[4];
    BuildPalette(palette, cand->ends[0], cand->ends[1]);
    Ycc entries[4];
    // Entry 3 is left out of the match in three-colour mode, or opaque pixels could be given the
    // transparent index.
    const uint32_t usable = four ? 4 : 3;
    for (uint32_t e = 0; e < usable; ++e)
        entries[e] = ToYcc(palette[e]);
    uint32_t error = 0, indices = 0;
    int32_t res[3] = {0, 0, 0};
    for (uint32_t i = 0; i < 16; ++i) {
        // Transparent pixels add nothing to the error or residuals. Their ycc entries were never
        // filled in and must not be read.
        if (!(opaqueMask >> i & 1)) {
            indices |= 3u << (2 * i);
            continue;
        }
        uint32_t best = 0, bestDist = Distance(ycc[i], entries[0]);
        for (uint32_t e = 1; e < usable; ++e) {
            const uint32_t d = Distance(ycc[i], entries[e]);
            // The strict comparison gives ties to the lower index.
            if (d < bestDist) {
                bestDist = d;
                best = e;
            }
        }
        error += bestDist;
        indices |= best << (2 * i);
        res[0] += static_cast<int32_t>(B(pixels[i])) - static_cast<int32_t>(B(palette[best]));
        res[1] += static_cast<int32_t>(G(pixels[i])) - static_cast<int32_t>(G(palette[best]));
        res[2] += static_cast<int32_t>(R(pixels[i])) - static_cast<int32_t>(R(palette[best]));
    }
    cand->indices = indices;
    cand->residual[0] = res[0];
    cand->residual[1] = res[1];
    cand->residual[2] = res[2];
    return error;
}

constexpr uint32_t FIELD_MASK[3] = {0x001F, 0x07E0, 0xF800};
constexpr uint32_t FIELD_STEP[3] = {1, 32, 2048};

// Maps a step counted from the lowest alpha upwards to its stored index. alpha0 holds the high end
// in this mode, so step 0 is index 1, step 7 is index 0, and those between run downwards.
constexpr uint8_t ALPHA8_INDEX[8] = {1, 7, 6, 5, 4, 3, 2, 0};
// The same for the six-value mode, where alpha0 holds the low end: step 0 is index 0 and step 5 is
// index 1.
constexpr uint8_t ALPHA6_INDEX[6] = {0, 2, 3, 4, 5, 1};

void StoreColor(uint32_t* words, const DxtColorBlock& block) {
    words[0] = block.color0 | static_cast<uint32_t>(block.color1) << 16;
    words[1] = block.indices;
}

// The end points are put together byte by byte, low byte first, so neither the host's byte order
// nor alignment matters for them.
DxtColorBlock LoadColor(const uint8_t* p) {
    DxtColorBlock block;
    block.color0 = static_cast<uint16_t>(p[0] | p[1] << 8);
    block.color1 = static_cast<uint16_t>(p[2] | p[3] << 8);
    block.indices = ImgLoadU32(p + 4);
    return block;
}

void StoreAlphaInterp(uint32_t* words, const DxtAlphaInterpBlock& block) {
    uint8_t bytes[8];
    memcpy(bytes, &block, 8);
    words[0] = ImgLoadU32(bytes);
    words[1] = ImgLoadU32(bytes + 4);
}

}  // namespace

// In three-colour mode entry 3 keeps the midpoint colour and only its alpha is cleared.
void ImgDxtExpandPalette(uint32_t* palette, const DxtColorBlock& block) {
    BuildPalette(palette, block.color0, block.color1);
    for (uint32_t e = 0; e < 4; ++e)
        palette[e] |= 0xFF000000u;
    if (block.color0 <= block.color1)
        palette[3] &= 0x00FFFFFFu;
}

// Fits a line through the opaque pixels, rounds its ends to 565, then improves them by single
// steps. A threshold of 0 makes every pixel opaque and therefore forces four-colour mode.
void ImgDxtEncodeColor(DxtColorBlock* block, const uint32_t* pixels, uint32_t threshold) {
    uint32_t opaqueMask = 0, n = 0;
    for (uint32_t i = 0; i < 16; ++i) {
        if (A(pixels[i]) >= threshold) {
            opaqueMask |= 1u << i;
            ++n;
        }
    }
    // With nothing opaque, all indices are 3, which is transparent only while color0 <= color1.
    // The pair c - 1 and c ensures that; black uses 0 and 1.
    if (!n) {
        const uint32_t c = To565(R(pixels[0]), G(pixels[0]), B(pixels[0]));
        block->color0 = static_cast<uint16_t>(c ? c - 1 : 0);
        block->color1 = static_cast<uint16_t>(c ? c : 1);
        block->indices = 0xFFFFFFFFu;
        return;
    }
    Ycc ycc[16];
    uint32_t lo[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, hi[3] = {0, 0, 0};
    double comp[3][16];
    uint32_t k = 0;
    for (uint32_t i = 0; i < 16; ++i) {
        if (!(opaqueMask >> i & 1))
            continue;
        ycc[i] = ToYcc(pixels[i]);
        for (uint32_t c = 0; c < 3; ++c) {
            lo[c] = ycc[i].c[c] < lo[c] ? ycc[i].c[c] : lo[c];
            hi[c] = ycc[i].c[c] > hi[c] ? ycc[i].c[c] : hi[c];
            // Packed without gaps, as FitLine expects n values in a row, while ycc stays indexed
            // by pixel.
            comp[c][k] = ycc[i].c[c];
        }
        ++k;
    }
    // The major component: the largest range, Y's counted twice.
    uint32_t major = 0;
    // Doubled to agree with the weight of Y in Distance; on a tie Y stays the major component.
    uint64_t bestRange = 2ull * (hi[0] - lo[0]);
    for (uint32_t c = 1; c < 3; ++c) {
        if (hi[c] - lo[c] > bestRange) {
            bestRange = hi[c] - lo[c];
            major = c;
        }
    }
    Ycc endA, endB;
    // The ends sit at the extremes of the major component, and the other two are read off their
    // fitted lines at those points.
    endA.c[major] = lo[major];
    endB.c[major] = hi[major];
    for (uint32_t c = 0; c < 3; ++c) {
        if (c == major)
            continue;
        double slope = 0, intercept = 0;
        FitLine(comp[major], comp[c], n, &slope, &intercept);
        endA.c[c] = ClampU32(slope * lo[major] + intercept);
        endB.c[c] = ClampU32(slope * hi[major] + intercept);
    }
    const uint32_t a = FromYcc(endA), b = FromYcc(endB);
    Candidate cand;
    // The low end rounds down and the high end rounds up, so the quantized pair still spans the
    // colours. A channel of 100 gives 3100 / 255, which is 12 at the low end and 13 at the high
    // end.
    cand.ends[0] = (R(a) * 31 / 255) << 11 | (G(a) * 63 / 255) << 5 | (B(a) * 31 / 255);
    cand.ends[1] = ((R(b) * 31 + 254) / 255) << 11 | ((G(b) * 63 + 254) / 255) << 5 | ((B(b) * 31 + 254) / 255);
    // Identical ends would be rejected in four-colour mode. Blue is nudged by one step, in the
    // direction that cannot carry into or borrow from green.
    if (cand.ends[0] == cand.ends[1]) {
        if ((cand.ends[1] & 0x1F) == 31)
            --cand.ends[0];
        else
            ++cand.ends[1];
    }
    const bool four = n == 16;
    OrderEndpoints(cand.ends, four);

    Candidate best = cand;
    uint32_t bestError = 0xFFFFFFFFu;
    // The search stops early at an average distance of 524288 per opaque pixel. For greys that is
    // just under 4 levels: an error of 3 costs 394764 and one of 4 costs 526352.
    const uint64_t goal = static_cast<uint64_t>(n) * 524288;
    // Moves 0 to 5 run through blue, green and red, with end 0 and then end 1 for each. While a
    // trial is being evaluated, move is already one past the move that made it.
    uint32_t move = 0;
    for (;;) {
        const uint32_t error = Evaluate(&cand, pixels, ycc, opaqueMask, n);
        uint32_t next = move;
        if (error < bestError) {
            bestError = error;
            best = cand;
            if (error < goal)
                break;
            // After a gain the same move is tried again from the new best; without one the search
            // goes on to the next move. Each repeat needs a strictly lower error, so the loop
            // ends.
            next = move > 0 ? move - 1 : move;
        }
        const uint32_t channel = next / 2;
        if (channel >= 3)
            break;
        const uint32_t end = next % 2;
        const uint32_t mask = FIELD_MASK[channel];
        const uint32_t old = best.ends[end];
        // The best pair's residual sets the direction; zero steps down.
        const uint32_t moved = best.residual[channel] > 0 ? old + FIELD_STEP[channel] : old - FIELD_STEP[channel];
        // The mask keeps a step inside its own field. Blue 31 plus one wraps to 0 instead of
        // raising green, and such a trial survives only if its error is lower.
        cand.ends[end] = (old & ~mask) | (moved & mask);
        cand.ends[end ^ 1] = best.ends[end ^ 1];
        // A step can reverse the order of the ends, which would change the palette mode.
        OrderEndpoints(cand.ends, four);
        move = next + 1;
    }
    if (bestError == 0xFFFFFFFFu) {
        // No pair was usable: a flat block of the first opaque colour.
        uint32_t first = 0;
        while (!(opaqueMask >> first & 1))
            ++first;
        ImgDxtEncodeSolidColor(block, pixels[first] & 0xFFFFFF, false);
        return;
    }
    block->color0 = static_cast<uint16_t>(best.ends[0]);
    block->color1 = static_cast<uint16_t>(best.ends[1]);
    block->indices = best.indices;
}

// Picks end points and one shared index so that a palette entry between two neighbouring 565
// levels comes close to the colour. allowHalfway permits three-colour mode for its midpoint entry.
void ImgDxtEncodeSolidColor(DxtColorBlock* block, uint32_t rgb, bool allowHalfway) {
    const uint32_t value[3] = {R(rgb), G(rgb), B(rgb)};
    const uint32_t width[3] = {5, 6, 5};
    uint32_t first[3], second[3], weightSum = 0, differing = 0;
    for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t w = width[c], v = value[c];
        const uint32_t lo = (v - (v >> w)) >> (8 - w);
        const uint32_t e0 = EQ_UP(8, w, lo), e1 = EQ_UP(8, w, lo + 1);
        // How far v lies from level lo towards lo + 1, in twelfths, so that thirds (4, 8) and the
        // half (6) are whole numbers.
        const uint32_t t = 12 * (v - e0) / (e1 - e0);
        if (t <= 1) {
            first[c] = second[c] = lo;
        } else if (t <= 5) {
            first[c] = lo;
            second[c] = lo + 1;
        } else if (t <= 9) {
            // Past the middle the two levels trade places, so that every channel's weight, counted
            // from first to second, lies between 2 and 6 and one index can serve all three.
            first[c] = lo + 1;
            second[c] = lo;
        } else {
            first[c] = second[c] = lo + 1;
        }
        if (first[c] != second[c]) {
            // Only channels whose ends differ count towards the average, since the index does not
            // affect the others.
            weightSum += first[c] == lo ? t : 12 - t;
            ++differing;
        }
    }
    uint32_t weight = differing ? (weightSum + differing / 2) / differing : 0;
    const bool halfway = allowHalfway && (!differing || weight == 5 || weight == 6);
    uint32_t f = first[0] << 11 | first[1] << 5 | first[2];
    uint32_t s = second[0] << 11 | second[1] << 5 | second[2];
    // A colour that 565 hits directly has equal ends, so one is moved to allow four-colour order,
    // and the weight points at the unmoved one. 0xFFFF cannot go up, so there the first end goes
    // down.
    if (!differing && !halfway) {
        if (s == 0xFFFF) {
            f = f - 1;
            weight = 12;
        } else {
            s = s + 1;
            weight = 0;
        }
    }
    // Halfway use needs f <= s and any other use needs f > s. Swapping the ends mirrors the
    // weight: if all channels have t = 4, the pair is (lo, lo + 1), becomes (lo + 1, lo) with
    // weight 8, and takes index 3, still a third of the way up.
    if (halfway != (f <= s)) {
        const uint32_t t = f;
        f = s;
        s = t;
        weight = 12 - weight;
    }
    uint32_t index;
    if (halfway)
        index = 2;
    else if (weight < 2)
        index = 0;
    else if (weight <= 5)
        index = 2;
    else if (weight <= 9)
        index = 3;
    else
        index = 1;
    block->color0 = static_cast<uint16_t>(f);
    block->color1 = static_cast<uint16_t>(s);
    // The multiplication repeats the 2-bit index for all 16 pixels.
    block->indices = index * 0x55555555u;
}

// A quicker encoder without any search: it finds the main colour axis, takes the two outermost
// pixels along it as end points, and assigns indices by projection. Alpha is ignored, and the
// result is either flat or in four-colour mode.
void ImgDxtEncodeColorFast(DxtColorBlock* block, const uint32_t* pixels) {
    int32_t mn[3] = {255, 255, 255}, mx[3] = {0, 0, 0}, sum[3] = {0, 0, 0};
    int32_t ch[16][3];
    for (uint32_t i = 0; i < 16; ++i) {
        ch[i][0] = R(pixels[i]);
        ch[i][1] = G(pixels[i]);
        ch[i][2] = B(pixels[i]);
        for (uint32_t c = 0; c < 3; ++c) {
            mn[c] = ch[i][c] < mn[c] ? ch[i][c] : mn[c];
            mx[c] = ch[i][c] > mx[c] ? ch[i][c] : mx[c];
            sum[c] += ch[i][c];
        }
    }
    int32_t mean[3];
    for (uint32_t c = 0; c < 3; ++c)
        mean[c] = (sum[c] + 8) / 16;
    int32_t cov[6] = {0, 0, 0, 0, 0, 0};  // rr rg rb gg gb bb
    for (uint32_t i = 0; i < 16; ++i) {
        const int32_t r = ch[i][0] - mean[0], g = ch[i][1] - mean[1], b = ch[i][2] - mean[2];
        cov[0] += r * r;
        cov[1] += r * g;
        cov[2] += r * b;
        cov[3] += g * g;
        cov[4] += g * b;
        cov[5] += b * b;
    }
    float c[6];
    for (uint32_t i = 0; i < 6; ++i)
        c[i] = static_cast<float>(cov[i]) / 255.0f;
    // Repeated multiplication by the covariance matrix turns this vector towards the direction of
    // greatest spread. The channel ranges are the starting guess, and four rounds have to do.
    float v[3] = {static_cast<float>(mx[0] - mn[0]), static_cast<float>(mx[1] - mn[1]),
                  static_cast<float>(mx[2] - mn[2])};
    for (uint32_t it = 0; it < 4; ++it) {
        const float r = v[0] * c[0] + v[1] * c[1] + v[2] * c[2];
        const float g = v[0] * c[1] + v[1] * c[3] + v[2] * c[4];
        const float b = v[0] * c[2] + v[1] * c[4] + v[2] * c[5];
        v[0] = r;
        v[1] = g;
        v[2] = b;
    }
    float magnitude = std::fabs(v[0]);
    if (std::fabs(v[1]) > magnitude)
        magnitude = std::fabs(v[1]);
    if (std::fabs(v[2]) > magnitude)
        magnitude = std::fabs(v[2]);
    int32_t w[3];
    // Nearly flat blocks give no dependable axis, so fixed weights that favour green are used.
    if (magnitude <= 4.0f) {
        w[0] = 148;
        w[1] = 300;
        w[2] = 58;
    } else {
        // The largest weight becomes 512 in size, which keeps precision while the integer dot
        // products stay far below overflow.
        const float scale = 512.0f / magnitude;
        for (uint32_t i = 0; i < 3; ++i)
            w[i] = static_cast<int32_t>(std::lround(v[i] * scale));
    }
    uint32_t minPixel = 0, maxPixel = 0;
    int32_t minDot = 0, maxDot = 0;
    for (uint32_t i = 0; i < 16; ++i) {
        const int32_t dot = ch[i][0] * w[0] + ch[i][1] * w[1] + ch[i][2] * w[2];
        if (!i || dot < minDot) {
            minDot = dot;
            minPixel = i;
        }
        if (!i || dot > maxDot) {
            maxDot = dot;
            maxPixel = i;
        }
    }
    const uint32_t e0 = To565(R(pixels[minPixel]), G(pixels[minPixel]), B(pixels[minPixel]));
    const uint32_t e1 = To565(R(pixels[maxPixel]), G(pixels[maxPixel]), B(pixels[maxPixel]));
    // Both extremes fall on the same 565 colour, so index 0 serves every pixel.
    if (e0 == e1) {
        block->color0 = block->color1 = static_cast<uint16_t>(e0);
        block->indices = 0;
        return;
    }
    // The larger value goes first to select four-colour mode.
    const uint32_t c0 = e0 > e1 ? e0 : e1, c1 = e0 > e1 ? e1 : e0;
    uint32_t palette[4];
    BuildPalette(palette, c0, c1);
    const int32_t d[3] = {static_cast<int32_t>(R(palette[0])) - static_cast<int32_t>(R(palette[1])),
                          static_cast<int32_t>(G(palette[0])) - static_cast<int32_t>(G(palette[1])),
                          static_cast<int32_t>(B(palette[0])) - static_cast<int32_t>(B(palette[1]))};
    auto project = [&d](int32_t r, int32_t g, int32_t b) { return r * d[0] + g * d[1] + b * d[2]; };
    int32_t s[4];
    for (uint32_t k = 0; k < 4; ++k)
        s[k] = project(R(palette[k]), G(palette[k]), B(palette[k]));
    // Along the axis the entries lie in the order 1, 3, 2, 0, and these are the midpoints between
    // neighbours. With white and black ends a grey of 100 projects to 76500, between low (32512)
    // and half (97537), and takes index 3, the grey 85.
    const int32_t half = (s[3] + s[2]) >> 1, low = (s[3] + s[1]) >> 1, high = (s[2] + s[0]) >> 1;
    uint32_t indices = 0;
    for (uint32_t i = 0; i < 16; ++i) {
        const int32_t p = project(ch[i][0], ch[i][1], ch[i][2]);
        const uint32_t index = p < half ? (p >= low ? 3 : 1) : (p >= high ? 0 : 2);
        indices |= index << (2 * i);
    }
    block->color0 = static_cast<uint16_t>(c0);
    block->color1 = static_cast<uint16_t>(c1);
    block->indices = indices;
}

// The order of the end points selects the mode: a0 > a1 gives eight evenly spaced values,
// otherwise six plus exact 0 and 255. For 255 and 0, entry 2 is 1533 / 7 = 219.
void ImgDxtAlphaPalette(uint32_t* v, uint32_t a0, uint32_t a1) {
    v[0] = a0;
    v[1] = a1;
    if (a0 > a1) {
        for (uint32_t i = 2; i < 8; ++i)
            v[i] = ((8 - i) * a0 + (i - 1) * a1 + 3) / 7;
    } else {
        for (uint32_t i = 2; i < 6; ++i)
            v[i] = ((6 - i) * a0 + (i - 1) * a1 + 2) / 5;
        v[6] = 0;
        v[7] = 255;
    }
}

uint64_t ImgDxtAlphaIndexBits(const DxtAlphaInterpBlock& block) {
    uint64_t bits = 0;
    for (uint32_t i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block.indices[i]) << (8 * i);
    return bits;
}

void ImgDxtEncodeAlphaInterp(DxtAlphaInterpBlock* block, const uint32_t* pixels) {
    // These bounds leave out 0 and 255, which the six-value mode stores exactly. If the block
    // holds nothing else they remain crossed, at 255 and 0.
    uint32_t minA = 255, maxA = 0;
    bool any0 = false, any255 = false;
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t a = A(pixels[i]);
        if (a == 0)
            any0 = true;
        else if (a < minA)
            minA = a;
        if (a == 255)
            any255 = true;
        else if (a > maxA)
            maxA = a;
    }
    const uint32_t lo = any0 ? 0 : minA, hi = any255 ? 255 : maxA;
    uint64_t bits = 0;
    // Takes eight values when their step over the full range is no wider than the six-value step
    // over the inner range. Alphas of 0 and 100..150 give 750 against 350, so six values are used;
    // 10..200 gives 950 against 1330, so eight.
    if (minA < maxA && (hi - lo) * 5 <= (maxA - minA) * 7) {
        block->alpha0 = static_cast<uint8_t>(hi);
        block->alpha1 = static_cast<uint8_t>(lo);
        const uint32_t range = hi - lo;
        for (uint32_t i = 0; i < 16; ++i) {
            // Adding range / 14, half a step, rounds to the nearest step. The range is above 0
            // here because minA < maxA.
            const uint32_t p = ((A(pixels[i]) + range / 14 - lo) * 7) / range;
            ASSERTMSG(p <= 7, "p <= 7");
            bits |= static_cast<uint64_t>(ALPHA8_INDEX[p > 7 ? 7 : p]) << (3 * i);
        }
    } else {
        // a1 is kept above a0 so the division below is by at least 1. A uniform alpha of 100
        // stores 100 and 101 with index 0; a block of only 0 and 255 stores 254 and 255 and uses
        // just indices 6 and 7.
        const uint32_t a0 = minA < 254 ? minA : 254;
        const uint32_t a1 = maxA > a0 + 1 ? maxA : a0 + 1;
        block->alpha0 = static_cast<uint8_t>(a0);
        block->alpha1 = static_cast<uint8_t>(a1);
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t a = A(pixels[i]);
            uint32_t index;
            if (a == 0) {
                index = 6;
            } else if (a == 255) {
                index = 7;
            } else {
                const int32_t p = ((static_cast<int32_t>(a) + static_cast<int32_t>(a1 - a0) / 10 -
                                    static_cast<int32_t>(a0)) * 5) / static_cast<int32_t>(a1 - a0);
                ASSERTMSG(p >= 0 && p <= 5, "p <= 5");
                index = ALPHA6_INDEX[p < 0 ? 0 : p > 5 ? 5 : p];
            }
            bits |= static_cast<uint64_t>(index) << (3 * i);
        }
    }
    for (uint32_t i = 0; i < 6; ++i)
        block->indices[i] = static_cast<uint8_t>(bits >> (8 * i));
}

void ImgDxtEncodeAlphaExplicit(DxtAlphaExplicitBlock* block, const uint32_t* pixels) {
    uint64_t bits = 0;
    for (uint32_t i = 0; i < 16; ++i)
        bits |= static_cast<uint64_t>((A(pixels[i]) * 15 + 128) / 255) << (4 * i);
    block->low = static_cast<uint32_t>(bits);
    block->high = static_cast<uint32_t>(bits >> 32);
}

void ImgDxtEncodeSolidAlpha(DxtAlphaInterpBlock* block, uint32_t alpha) {
    ASSERTMSG(alpha <= 0xff, "alpha <= 0xff");
    // Equal ends select the six-value mode, where index 0 is exactly alpha0.
    block->alpha0 = block->alpha1 = static_cast<uint8_t>(alpha);
    memset(block->indices, 0, sizeof(block->indices));
}

void ImgDxtDecodeAlphaInterp(uint32_t* pixels, const DxtAlphaInterpBlock* block) {
    uint32_t v[8];
    ImgDxtAlphaPalette(v, block->alpha0, block->alpha1);
    const uint64_t bits = ImgDxtAlphaIndexBits(*block);
    for (uint32_t i = 0; i < 16; ++i)
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | v[(bits >> (3 * i)) & 7] << 24;
}

// Writes 2 words for each part, alpha before colour, and sets count to the number written. The
// pixels are working storage: scaled and premultiplied modes overwrite them, so callers must not
// expect them back unchanged.
void ImgDxtEncodeBlock(uint32_t* words, uint32_t* count, uint32_t* pixels, uint32_t alphaEnc, uint32_t colorEnc) {
    *count = 0;
    if (colorEnc == DXT_COLOR_SCALED) {
        for (uint32_t i = 0; i < 16; ++i) {
            // Scaled mode discards the incoming alpha and stores the largest colour channel in its
            // place.
            uint32_t m = R(pixels[i]) > G(pixels[i]) ? R(pixels[i]) : G(pixels[i]);
            m = B(pixels[i]) > m ? B(pixels[i]) : m;
            pixels[i] = (pixels[i] & 0x00FFFFFFu) | m << 24;
        }
    }
    bool alphaWritten = false;
    DxtAlphaInterpBlock interp;
    if (alphaEnc == DXT_ALPHA_EXPLICIT) {
        DxtAlphaExplicitBlock explicitBlock;
        ImgDxtEncodeAlphaExplicit(&explicitBlock, pixels);
        words[0] = explicitBlock.low;
        words[1] = explicitBlock.high;
        *count = 2;
        alphaWritten = true;
    } else if (alphaEnc == DXT_ALPHA_INTERP) {
        ImgDxtEncodeAlphaInterp(&interp, pixels);
        StoreAlphaInterp(words, interp);
        *count = 2;
        alphaWritten = true;
    }
    if (colorEnc == DXT_COLOR_NONE)
        return;
    // Alpha is read back from the encoded block, because a decoder will divide or multiply by that
    // rounded value and not by the original.
    if (colorEnc != DXT_COLOR_STRAIGHT && alphaWritten) {
        if (alphaEnc == DXT_ALPHA_INTERP) {
            ImgDxtDecodeAlphaInterp(pixels, &interp);
        } else {
            const uint64_t bits = words[0] | static_cast<uint64_t>(words[1]) << 32;
            for (uint32_t i = 0; i < 16; ++i)
                pixels[i] = (pixels[i] & 0x00FFFFFFu) | static_cast<uint32_t>((bits >> (4 * i)) & 0xF) * 17 << 24;
        }
    }
    if (colorEnc == DXT_COLOR_PREMULT) {
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t a = A(pixels[i]);
            pixels[i] = Argb(a, (R(pixels[i]) * a + 128) / 255, (G(pixels[i]) * a + 128) / 255,
                             (B(pixels[i]) * a + 128) / 255);
        }
    } else if (colorEnc == DXT_COLOR_SCALED) {
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t a = A(pixels[i]);
            // A stored alpha of 0 decodes to black whatever the colour is, and must not reach the
            // division.
            if (!a) {
                pixels[i] &= 0xFF000000u;
                continue;
            }
            auto scale = [a](uint32_t c) {
                const uint32_t v = (c * 255 + a / 2) / a;
                // The stored alpha may have been rounded below the pixel's largest channel, which
                // would push the quotient over 255.
                return v < 255 ? v : 255;
            };
            pixels[i] = Argb(a, scale(R(pixels[i])), scale(G(pixels[i])), scale(B(pixels[i])));
        }
    }
    DxtColorBlock color;
    // Only the 1-bit mode has transparent pixels here; the others pass 0 so that all 16 take part
    // in the fit.
    ImgDxtEncodeColor(&color, pixels, alphaEnc == DXT_ALPHA_1BIT ? 128 : 0);
    StoreColor(words + *count, color);
    *count += 2;
}

void ImgDxtDecodeBlock(uint32_t* pixels, const void* blockBytes, uint32_t alphaEnc, uint32_t colorEnc) {
    const uint8_t* block = static_cast<const uint8_t*>(blockBytes);
    if (alphaEnc != DXT_ALPHA_1BIT && alphaEnc != DXT_ALPHA_EXPLICIT && alphaEnc != DXT_ALPHA_INTERP) {
        FATAL("No valid case for switch variable 'alphaEnc'");
        return;
    }
    // Stays zero when there is no colour part, so those blocks decode to black with only alpha
    // filled in.
    uint32_t palette[4] = {0, 0, 0, 0};
    uint32_t colorIndices = 0;
    if (colorEnc != DXT_COLOR_NONE) {
        // The colour part comes after the 8 alpha bytes, or at the start when alpha is 1-bit.
        const DxtColorBlock color = LoadColor(block + (alphaEnc == DXT_ALPHA_1BIT ? 0 : 8));
        ImgDxtExpandPalette(palette, color);
        // The separate alpha is combined by OR below, so the palette's own alpha has to be cleared
        // first.
        if (alphaEnc != DXT_ALPHA_1BIT)
            for (uint32_t& entry : palette)
                entry &= 0x00FFFFFFu;
        colorIndices = color.indices;
    }
    if (alphaEnc == DXT_ALPHA_1BIT) {
        for (uint32_t i = 0; i < 16; ++i)
            pixels[i] = palette[(colorIndices >> (2 * i)) & 3];
    } else if (alphaEnc == DXT_ALPHA_EXPLICIT) {
        const uint64_t bits = ImgLoadU32(block) | static_cast<uint64_t>(ImgLoadU32(block + 4)) << 32;
        for (uint32_t i = 0; i < 16; ++i)
            pixels[i] = palette[(colorIndices >> (2 * i)) & 3] |
                        static_cast<uint32_t>((bits >> (4 * i)) & 0xF) * 17 << 24;
    } else {
        DxtAlphaInterpBlock interp;
        memcpy(&interp, block, sizeof(interp));
        uint32_t v[8];
        ImgDxtAlphaPalette(v, interp.alpha0, interp.alpha1);
        const uint64_t bits = ImgDxtAlphaIndexBits(interp);
        for (uint32_t i = 0; i < 16; ++i)
            pixels[i] = palette[(colorIndices >> (2 * i)) & 3] | v[(bits >> (3 * i)) & 7] << 24;
    }
    if (colorEnc == DXT_COLOR_PREMULT) {
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t a = A(pixels[i]);
            // Colour cannot be recovered at zero alpha; the pixel is left as decoded.
            if (!a)
                continue;
            auto unmul = [a](uint32_t c) {
                const uint32_t v = (c * 255 + a / 2) / a;
                return v < 255 ? v : 255;
            };
            pixels[i] = Argb(a, unmul(R(pixels[i])), unmul(G(pixels[i])), unmul(B(pixels[i])));
        }
    } else if (colorEnc == DXT_COLOR_SCALED) {
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t a = A(pixels[i]);
            // Reverses the scaling done when encoding: alpha was only a multiplier, so the result
            // is opaque.
            pixels[i] = Argb(255, (R(pixels[i]) * a + 128) / 255, (G(pixels[i]) * a + 128) / 255,
                             (B(pixels[i]) * a + 128) / 255);
        }
    }
}

// Returns false and leaves modes untouched for formats outside the DXT1 to 3DC range.
bool ImgDxtGetModes(uint32_t format, DxtFormatModes* modes) {
    // Indexed by distance from GR_FORMAT_DXT1, so the rows must follow the order of the format
    // values.
    static constexpr DxtFormatModes MODES[9] = {
        {8, DXT_ALPHA_1BIT, DXT_COLOR_STRAIGHT},      {16, DXT_ALPHA_EXPLICIT, DXT_COLOR_PREMULT},
        {16, DXT_ALPHA_EXPLICIT, DXT_COLOR_STRAIGHT}, {16, DXT_ALPHA_INTERP, DXT_COLOR_PREMULT},
        {16, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT},   {8, DXT_ALPHA_INTERP, DXT_COLOR_NONE},
        {16, DXT_ALPHA_INTERP, DXT_COLOR_SCALED},     {16, DXT_ALPHA_INTERP, DXT_COLOR_STRAIGHT},
        {16, DXT_ALPHA_INTERP, DXT_COLOR_NONE},
    };
    if (format < GR_FORMAT_DXT1 || format > GR_FORMAT_3DC)
        return false;
    *modes = MODES[format - GR_FORMAT_DXT1];
    return true;
}

void ImgDxtEncodeFormatBlock(uint32_t format, void* block, uint32_t* pixels) {
    uint8_t* out = static_cast<uint8_t*>(block);
    uint32_t words[4], count = 0;
    if (format == GR_FORMAT_3DC) {
        uint32_t half[16];
        // Two alpha-style blocks are stored, green first and then red. Each channel is moved into
        // the alpha byte of a scratch copy, so this format leaves the caller's pixels unchanged.
        for (uint32_t shift : {8u, 16u}) {
            for (uint32_t i = 0; i < 16; ++i)
                half[i] = ((pixels[i] >> shift) & 0xFF) << 24;
            ImgDxtEncodeBlock(words, &count, half, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
            ImgStoreU32(out, words[0]);
            ImgStoreU32(out + 4, words[1]);
            out += 8;
        }
        return;
    }
    DxtFormatModes modes;
    // An unknown format writes nothing to the block.
    if (!ImgDxtGetModes(format, &modes))
        return;
    ImgDxtEncodeBlock(words, &count, pixels, modes.alphaEnc, modes.colorEnc);
    for (uint32_t i = 0; i < count; ++i)
        ImgStoreU32(out + 4 * i, words[i]);
}

void ImgDxtDecodeFormatBlock(uint32_t format, uint32_t* pixels, const void* block) {
    const uint8_t* in = static_cast<const uint8_t*>(block);
    if (format == GR_FORMAT_3DC) {
        uint32_t green[16] = {}, red[16] = {};
        ImgDxtDecodeBlock(green, in, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
        ImgDxtDecodeBlock(red, in + 8, DXT_ALPHA_INTERP, DXT_COLOR_NONE);
        // The format holds only two channels, so blue comes back as 0 and alpha as 255.
        for (uint32_t i = 0; i < 16; ++i)
            pixels[i] = 0xFF000000u | (red[i] >> 24) << 16 | (green[i] >> 24) << 8;
        return;
    }
    DxtFormatModes modes;
    if (!ImgDxtGetModes(format, &modes))
        return;
    ImgDxtDecodeBlock(pixels, in, modes.alphaEnc, modes.colorEnc);
}
