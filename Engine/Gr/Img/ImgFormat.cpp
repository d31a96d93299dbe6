/*
 * Answers questions about pixel formats from one constant table and converts single packed pixels
 * between formats. The size and flag queries read a table row directly. Masks are worked out from
 * the channel bit counts, and the search by masks repeats that for each candidate format. Colour
 * conversion widens every channel to 8 bits, adjusts between colour and luminance, then narrows to
 * the target's fields.
 */
#include "Engine/Gr/Img/ImgFormat.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Img/ImgPrec.h"

namespace {

// Facts about one format. The channel counts run from the lowest bits of the pixel upwards, which
// is how CalcMasks, Unpack and Pack derive their shifts.
struct FormatRow {
    const wchar* name;
    uint32_t flags;
    // Bits per pixel, also for block formats: DXT1 has 4, so its 16 pixels take 8 bytes.
    uint32_t bitCount;
    uint32_t alphaBits;
    uint32_t luminanceBits;
    uint8_t channel[4];  // blue, green, red, alpha bit counts
};

// Indexed by the format constant, so rows must stay in the order of the GR_FORMAT_ values. A
// missing row would shift those after it and leave a null name at the end.
constexpr FormatRow FORMATS[GR_FORMATS] = {
    {u"ARGB 16161616F", 0xB2, 64, 16, 0, {16, 16, 16, 16}},
    {u"ARGB 2101010", 0xB2, 32, 2, 0, {10, 10, 10, 2}},
    {u"ARGB 8888", 0xB2, 32, 8, 0, {8, 8, 8, 8}},
    {u"XRGB 8888", 0x12, 32, 8, 0, {8, 8, 8, 8}},
    {u"ARGB 4444", 0xB2, 16, 4, 0, {4, 4, 4, 4}},
    {u"ARGB 1555", 0x72, 16, 1, 0, {5, 5, 5, 1}},
    {u"RGB 888", 0x12, 24, 0, 0, {8, 8, 8, 0}},
    {u"RGB 565", 0x12, 16, 0, 0, {5, 6, 5, 0}},
    {u"RGB 555", 0x12, 16, 0, 0, {5, 5, 5, 0}},
    {u"RG 1616", 0x12, 32, 0, 0, {0, 16, 16, 0}},
    {u"RG 1616F", 0x12, 32, 0, 0, {0, 16, 16, 0}},
    {u"RG 3232F", 0x12, 64, 0, 0, {0, 32, 32, 0}},
    {u"R 16F", 0x100, 16, 0, 0, {0, 0, 16, 0}},
    {u"R 32F", 0x100, 32, 0, 0, {0, 0, 32, 0}},
    {u"AL 88", 0x1A4, 16, 8, 8, {0, 0, 8, 8}},
    {u"AL 44", 0x1A4, 8, 4, 4, {0, 0, 4, 4}},
    {u"AL 8", 0x1A4, 8, 8, 8, {0, 0, 8, 0}},
    {u"L 8", 0x104, 8, 0, 8, {0, 0, 8, 0}},
    {u"A 8", 0xA2, 8, 8, 0, {0, 0, 0, 8}},
    {u"P 8", 0x78, 8, 1, 0, {0, 0, 0, 0}},
    {u"VU 88", 0x400, 16, 0, 0, {0, 0, 0, 0}},
    {u"DXT1", 0x71, 4, 1, 0, {0, 0, 0, 0}},
    {u"DXT2", 0xB1, 8, 4, 0, {0, 0, 0, 0}},
    {u"DXT3", 0xB1, 8, 4, 0, {0, 0, 0, 0}},
    {u"DXT4", 0xB1, 8, 4, 0, {0, 0, 0, 0}},
    {u"DXT5", 0xB1, 8, 4, 0, {0, 0, 0, 0}},
    {u"DXTA", 0xA1, 4, 4, 0, {0, 0, 0, 0}},
    {u"DXTL", 0x11, 8, 0, 0, {0, 0, 0, 0}},
    {u"DXTN", 0x201, 8, 0, 0, {0, 0, 0, 0}},
    {u"3DC", 0x201, 8, 0, 0, {0, 0, 0, 0}},
    {u"D24", 0, 32, 0, 0, {0, 0, 0, 0}},
    {u"SHADOWMAP", 0, 32, 0, 0, {0, 0, 0, 0}},
};

constexpr uint32_t PACKED = IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE;

#define IMG_FMT_CHECK(format) ASSERTMSG((format) < GR_FORMATS, "(format >= 0) && (format < GR_FORMATS)")

// Masks from the channel bits; zero where a field does not fit.
constexpr ImgFmtMasks CalcMasks(uint32_t format) {
    ImgFmtMasks masks;
    // One byte is both luminance and alpha, so the two masks overlap, which adding up shifts
    // cannot produce.
    if (format == GR_FORMAT_AL_8) {
        masks.mask[2] = 0xFF;
        masks.mask[3] = 0xFF;
        return masks;
    }
    // Its table row has no channel bits, so the masks are given here.
    if (format == GR_FORMAT_VU_88) {
        masks.mask[1] = 0xFF00;
        masks.mask[2] = 0xFF;
        return masks;
    }
    uint32_t shift = 0;
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t bits = FORMATS[format].channel[c];
        // One field that does not fit voids all the masks. ARGB 16161616F fails at its third
        // channel, where 32 + 16 exceeds 32, and R 32F fails because a full 32-bit field cannot be
        // built by the shift below.
        if (bits >= 32 || shift + bits > 32)
            return ImgFmtMasks{};
        // Empty channels must be skipped: for RG 1616 the shift has reached 32 by the alpha
        // channel, which is not a valid shift. RGB 565 gives 0x1F, 0x7E0 and 0xF800.
        if (bits)
            masks.mask[c] = ((1u << bits) - 1) << shift;
        shift += bits;
    }
    return masks;
}

// A field of n bits widened to 8 (n = 1, 4, 5, 6 and 8 by the rules; other
// widths by replication or by dropping low bits).
inline uint32_t Widen(uint32_t field, uint32_t bits) {
    switch (bits) {
    case 1: return field ? 255 : 0;
    case 4: return g_imgPrecTable[IMG_PREC_4_TO_8 + field];
    case 5: return g_imgPrecTable[IMG_PREC_5_TO_8 + field];
    case 6: return g_imgPrecTable[IMG_PREC_6_TO_8 + field];
    case 8: return field;
    // Repeats the two bits four times, so 3 becomes 255 and 2 becomes 170.
    case 2: return field * 0x55;
    // Meant for widths above 8, as narrower ones would make the shift negative. A 10-bit 1023
    // loses two bits and becomes 255.
    default: return field >> (bits - 8);
    }
}

inline uint32_t Narrow(uint32_t byte, uint32_t bits) {
    switch (bits) {
    // The top bit decides, so 128 and above give 1.
    case 1: return byte >> 7;
    case 4: return g_imgPrecTable[IMG_PREC_8_TO_4 + byte];
    case 5: return g_imgPrecTable[IMG_PREC_8_TO_5 + byte];
    case 6: return g_imgPrecTable[IMG_PREC_8_TO_6 + byte];
    case 8: return byte;
    case 2: return EQ_DN(2, 8, byte);
    // The byte's high bits fill the new low bits, so full scale stays full scale: 255 in 10 bits
    // is 1020 | 3 = 1023. Widths over 16 would make the second shift negative; Pack keeps 32-bit
    // fields away.
    default: return (byte << (bits - 8)) | (byte >> (16 - bits));
    }
}

// The pixel as 8-bit channels; absent channels read as 255.
void Unpack(uint32_t format, uint32_t value, uint32_t out[4]) {
    uint32_t shift = 0;
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t bits = FORMATS[format].channel[c];
        // Reading an absent channel as 255 makes a format without alpha opaque. Fields beyond bit
        // 32 are treated the same, as value cannot hold them.
        if (!bits || shift + bits > 32) {
            out[c] = 255;
            shift += bits;
            continue;
        }
        const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        out[c] = Widen((value >> shift) & mask, bits);
        shift += bits;
    }
}

uint32_t Pack(uint32_t format, const uint32_t in[4]) {
    uint32_t value = 0, shift = 0;
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t bits = FORMATS[format].channel[c];
        // Fields that do not fit, or fill all 32 bits, are left at zero, while the shift still
        // advances past them.
        if (bits && shift + bits <= 32 && bits < 32)
            value |= Narrow(in[c], bits) << shift;
        shift += bits;
    }
    return value;
}

}  // namespace

// An out-of-range format gives 0 instead of reading past the table; the queries below follow the
// same pattern, and the name query gives "?".
uint32_t ImgFmtClassify(uint32_t format) {
    IMG_FMT_CHECK(format);
    return format < GR_FORMATS ? FORMATS[format].flags : 0;
}

uint32_t ImgFmtGetBitCount(uint32_t format) {
    IMG_FMT_CHECK(format);
    return format < GR_FORMATS ? FORMATS[format].bitCount : 0;
}

uint32_t ImgFmtGetAlphaBits(uint32_t format) {
    IMG_FMT_CHECK(format);
    return format < GR_FORMATS ? FORMATS[format].alphaBits : 0;
}

uint32_t ImgFmtGetLuminanceBits(uint32_t format) {
    IMG_FMT_CHECK(format);
    return format < GR_FORMATS ? FORMATS[format].luminanceBits : 0;
}

const wchar* ImgFmtGetName(uint32_t format) {
    IMG_FMT_CHECK(format);
    return format < GR_FORMATS ? FORMATS[format].name : u"?";
}

// Uncompressed formats count as 1x1 blocks, so callers such as ImgFlip can use one size formula
// for both sorts.
Coord2u ImgFmtGetBlockDims(uint32_t format) {
    return (ImgFmtClassify(format) & IMG_FMT_COMPRESSED) ? Coord2u(DXT_BLOCK_CX, DXT_BLOCK_CY) : Coord2u(1, 1);
}

ImgFmtMasks ImgFmtGetMasks(uint32_t format) {
    IMG_FMT_CHECK(format);
    return format < GR_FORMATS ? CalcMasks(format) : ImgFmtMasks{};
}

// Returns GR_FORMATS when nothing matches. If several candidates have equal masks, the earliest
// row wins; ARGB 8888 and XRGB 8888 have the same ones.
uint32_t ImgFmtFindByMasks(const ImgFmtMasks& masks, uint32_t luminance) {
    const uint32_t want = luminance ? IMG_FMT_PACKED_LUMINANCE : IMG_FMT_PACKED_COLOR;
    for (uint32_t format = 0; format < GR_FORMATS; ++format) {
        if (!(FORMATS[format].flags & want))
            continue;
        const ImgFmtMasks own = CalcMasks(format);
        // Formats whose masks cannot be expressed are passed over, so a query with all masks zero
        // finds nothing.
        if (own == ImgFmtMasks{})
            continue;
        if (own == masks)
            return format;
    }
    return GR_FORMATS;
}

uint32_t ImgFmtConvertColor(uint32_t destFormat, uint32_t sourceFormat, uint32_t value) {
    ASSERTMSG(destFormat < GR_FORMATS, "(destFormat >= 0) && (destFormat < GR_FORMATS)");
    ASSERTMSG(sourceFormat < GR_FORMATS, "(sourceFormat >= 0) && (sourceFormat < GR_FORMATS)");
    if (destFormat >= GR_FORMATS || sourceFormat >= GR_FORMATS)
        return 0;
    const uint32_t destFlags = FORMATS[destFormat].flags, sourceFlags = FORMATS[sourceFormat].flags;
    ASSERTMSG(destFlags & PACKED, "s_flags[destFormat] & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE)");
    ASSERTMSG(sourceFlags & PACKED, "s_flags[sourceFormat] & (IMG_FMT_PACKED_COLOR | IMG_FMT_PACKED_LUMINANCE)");
    uint32_t bgra[4];
    Unpack(sourceFormat, value, bgra);
    // AL 8 has no alpha field of its own and unpacks as opaque, so alpha is taken from the shared
    // byte.
    if (sourceFormat == GR_FORMAT_AL_8)
        bgra[3] = bgra[2];
    const bool sourceLum = sourceFlags & IMG_FMT_PACKED_LUMINANCE, destLum = destFlags & IMG_FMT_PACKED_LUMINANCE;
    // Luminance travels in the red slot. Going to colour it is spread over all three, so an L 8
    // value of 0x40 becomes 0xFF404040 in ARGB 8888. Going the other way the plain average is
    // used, so pure red gives 85.
    if (sourceLum && !destLum) {
        bgra[0] = bgra[1] = bgra[2];
    } else if (destLum && !sourceLum) {
        bgra[0] = bgra[1] = bgra[2] = (bgra[0] + bgra[1] + bgra[2]) / 3;
    }
    return Pack(destFormat, bgra);
}

