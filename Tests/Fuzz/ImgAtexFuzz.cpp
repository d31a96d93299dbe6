// ATEX files from outside: the streaming reader with its run streams,
// common-block runs and terrain borders, through the decode entry (with
// its level options) and through small input windows. A decoded image is a
// valid block of its layout.

#include "Tests/Fuzz/ImgFuzzSupport.h"

#include "Engine/Gr/Img/ImgAtex.h"
#include "Engine/Gr/Img/ImgDxt.h"

void FuzzInit() {
    ImgFuzzInit();
}

void FuzzOne(const uint8_t* data, size_t size) {
    ImgFuzzOne(data, size);
}

namespace {

// Blocks with runs of every kind: transparent, flat, one alpha, noise.
ImgBits RunBlocks(uint32_t format, Coord2u dims) {
    ImgBits bits = ImgMemAlloc(format, dims, 0, IMG_MEM_CATEGORY);
    DxtFormatModes modes;
    ImgDxtGetModes(format, &modes);
    uint32_t seed = format;
    for (uint32_t n = 0; n < ImgMemCountLevels(bits); ++n) {
        const Coord2u d = ImgLevelDims(dims, n);
        const uint32_t count = ((d.x + 3) / 4) * ((d.y + 3) / 4);
        for (uint32_t b = 0; b < count; ++b) {
            uint32_t px[16];
            for (uint32_t i = 0; i < 16; ++i) {
                seed = seed * 1664525u + 1013904223u;
                px[i] = b % 4 == 0 ? 0x00102030u : b % 4 == 1 ? 0xFF406080u : b % 4 == 2 ? 0x80406080u : seed;
            }
            ImgDxtEncodeFormatBlock(format, bits[n] + static_cast<size_t>(b) * modes.blockBytes, px);
        }
    }
    return bits;
}

}  // namespace

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    for (uint32_t format : {GR_FORMAT_DXT1, GR_FORMAT_DXT3, GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_FORMAT_DXTL,
                            GR_FORMAT_3DC}) {
        const Coord2u dims(32, 16);
        ImgBits bits = RunBlocks(format, dims);
        ImgByteArray out;
        GrImageEncodeByExtension(u"seed.atex", &out, bits, format, dims, ImgMemCountLevels(bits),
                                 TARGET_PLATFORM_WIN32, format == GR_FORMAT_DXT5 ? 0x19 : 0);
        seeds->push_back({"format-" + std::to_string(format), ImgFuzzBytes(out)});
        ImgMemFree(bits);
    }
    ImgBits plain = ImgFuzzPattern(GR_FORMAT_RGB_565, Coord2u(8, 8), 3);
    ImgByteArray out;
    GrImageEncodeByExtension(u"seed.atex", &out, plain, GR_FORMAT_RGB_565, Coord2u(8, 8), 4, TARGET_PLATFORM_WIN32, 2);
    seeds->push_back({"rgb565-8x8", ImgFuzzBytes(out)});
    ImgMemFree(plain);
    // Common-block runs (the content tools' packing): DXT5 8 x 4.
    FuzzBytes common;
    FuzzPut32(&common, ATEX_SIGNATURE_ATEX);
    FuzzPut32(&common, ImgAtexFormatCode(GR_FORMAT_DXT5));
    FuzzPut16(&common, 8);
    FuzzPut16(&common, 4);
    FuzzBytes level;
    for (uint32_t i = 0; i < 64; ++i)
        level.push_back(static_cast<uint8_t>(i * 5));
    level.push_back(0x11);
    level.push_back(0xC0);
    for (uint32_t i = 0; i < 8; ++i)
        level.push_back(static_cast<uint8_t>(0xA0 + i));
    level.push_back(0x70);
    FuzzPut32(&common, static_cast<uint32_t>(8 + level.size()));
    FuzzPut32(&common, ATEX_LEVEL_COMMON_BLOCKS);
    FuzzAppend(&common, level.data(), level.size());
    seeds->push_back({"common-blocks", common});
}
