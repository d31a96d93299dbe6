#include "Engine/Gr/Img/ImgFormat.h"

#include "Core/Platform/Common/Mem.h"

namespace {

struct FormatRow {
    const char* name;
    uint32_t flags;
    uint32_t bits;
    uint8_t channel[4];  // blue, green, red, alpha bit counts
};

constexpr FormatRow FORMATS[GR_FORMATS] = {
    {"ARGB 16161616F", 0xB2, 64, {16, 16, 16, 16}}, {"ARGB 2101010", 0xB2, 32, {10, 10, 10, 2}},
    {"ARGB 8888", 0xB2, 32, {8, 8, 8, 8}},         {"XRGB 8888", 0x12, 32, {8, 8, 8, 8}},
    {"ARGB 4444", 0xB2, 16, {4, 4, 4, 4}},         {"ARGB 1555", 0x72, 16, {5, 5, 5, 1}},
    {"RGB 888", 0x12, 24, {8, 8, 8, 0}},           {"RGB 565", 0x12, 16, {5, 6, 5, 0}},
    {"RGB 555", 0x12, 16, {5, 5, 5, 0}},           {"RG 1616", 0x12, 32, {0, 16, 16, 0}},
    {"RG 1616F", 0x12, 32, {0, 16, 16, 0}},        {"RG 3232F", 0x12, 64, {0, 32, 32, 0}},
    {"R 16F", 0x100, 16, {0, 0, 16, 0}},           {"R 32F", 0x100, 32, {0, 0, 32, 0}},
    {"AL 88", 0x1A4, 16, {0, 0, 8, 8}},            {"AL 44", 0x1A4, 8, {0, 0, 4, 4}},
    {"AL 8", 0x1A4, 8, {0, 0, 8, 0}},              {"L 8", 0x104, 8, {0, 0, 8, 0}},
    {"A 8", 0xA2, 8, {0, 0, 0, 8}},                {"P 8", 0x78, 8, {0, 0, 0, 0}},
    {"VU 88", 0x400, 16, {0, 0, 0, 0}},            {"DXT1", 0x71, 4, {0, 0, 0, 0}},
    {"DXT2", 0xB1, 8, {0, 0, 0, 0}},               {"DXT3", 0xB1, 8, {0, 0, 0, 0}},
    {"DXT4", 0xB1, 8, {0, 0, 0, 0}},               {"DXT5", 0xB1, 8, {0, 0, 0, 0}},
    {"DXTA", 0xA1, 4, {0, 0, 0, 0}},               {"DXTL", 0x11, 8, {0, 0, 0, 0}},
    {"DXTN", 0x201, 8, {0, 0, 0, 0}},              {"3DC", 0x201, 8, {0, 0, 0, 0}},
    {"D24", 0, 32, {0, 0, 0, 0}},                  {"SHADOWMAP", 0, 32, {0, 0, 0, 0}},
};

// A packed colour format whose fields lie in the low 32 bits, with no
// channel of 16 bits or more (so 8-bit expansion is exact).
bool Convertible(uint32_t format) {
    if (format >= GR_FORMATS || !(FORMATS[format].flags & IMG_FMT_PACKED_COLOR) || FORMATS[format].bits > 32)
        return false;
    for (uint8_t bits : FORMATS[format].channel)
        if (bits > 10)
            return false;
    return true;
}

uint32_t ReadPixel(const uint8_t* p, uint32_t bytes) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(p[i]) << (8 * i);
    return value;
}

// The pixel as 8-bit blue, green, red, alpha; a format without alpha reads
// as opaque.
void Unpack(uint32_t format, uint32_t value, uint32_t out[4]) {
    uint32_t shift = 0;
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t bits = FORMATS[format].channel[c];
        if (!bits) {
            out[c] = c == 3 ? 255 : 0;
            continue;
        }
        const uint32_t field = (value >> shift) & ((1u << bits) - 1);
        out[c] = bits >= 8 ? field >> (bits - 8) : (field * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
        shift += bits;
    }
    if (!(FORMATS[format].flags & IMG_FMT_ALPHA))
        out[3] = 255;
}

uint32_t Pack(uint32_t format, const uint32_t in[4]) {
    uint32_t value = 0, shift = 0;
    for (uint32_t c = 0; c < 4; ++c) {
        const uint32_t bits = FORMATS[format].channel[c];
        if (!bits)
            continue;
        const uint32_t field = bits >= 8 ? in[c] << (bits - 8) : in[c] >> (8 - bits);
        value |= field << shift;
        shift += bits;
    }
    return value;
}

}  // namespace

uint32_t ImgFmtClassify(uint32_t format) {
    return format < GR_FORMATS ? FORMATS[format].flags : 0;
}

uint32_t ImgFmtBitsPerPixel(uint32_t format) {
    return format < GR_FORMATS ? FORMATS[format].bits : 0;
}

const char* ImgFmtName(uint32_t format) {
    return format < GR_FORMATS ? FORMATS[format].name : "?";
}

uint32_t ImgBltRect(uint32_t dstFormat, void* dst, uint32_t dstPitch, uint32_t srcFormat, const void* src,
                    uint32_t srcPitch, uint32_t width, uint32_t height) {
    if (!Convertible(dstFormat) || !Convertible(srcFormat))
        return 0;
    const uint32_t dstBytes = FORMATS[dstFormat].bits / 8, srcBytes = FORMATS[srcFormat].bits / 8;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* s = static_cast<const uint8_t*>(src) + static_cast<size_t>(y) * srcPitch;
        uint8_t* d = static_cast<uint8_t*>(dst) + static_cast<size_t>(y) * dstPitch;
        if (dstFormat == srcFormat) {
            MemCopy(d, s, width * dstBytes);
            continue;
        }
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t bgra[4];
            Unpack(srcFormat, ReadPixel(s + x * srcBytes, srcBytes), bgra);
            const uint32_t value = Pack(dstFormat, bgra);
            for (uint32_t i = 0; i < dstBytes; ++i)
                d[x * dstBytes + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    return 1;
}
