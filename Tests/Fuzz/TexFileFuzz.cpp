// Texture files from outside: the first byte picks the request's flags and
// the level of detail, or (bit 7) the cube decode and (bits 7 and 6) the
// volume decode, the rest is the file as
// the texture loaders decode it. A decoded texture image is a valid block
// of its layout and never larger than the file's full chain.

#include "Tests/Fuzz/ImgFuzzSupport.h"

#include "Engine/Gr/GrTexCube.h"
#include "Engine/Gr/GrTexFile.h"

// Feeds arbitrary bytes to the 2D, cube and volume texture decoders and checks what each hands
// back. The first byte selects the decoder and, for 2D, the request; the remaining bytes are the
// file. After a success the format must be known, there must be at least one level, and FuzzOne
// frees the result; after a failure the output pointer must still be null. FuzzSeeds encodes
// generated patterns behind a matching first byte and turns a flat DDS file into a cube map by
// hand.
void FuzzInit() {
    ImgFuzzInit();
}

void FuzzOne(const uint8_t* data, size_t size) {
    // Without a first byte there is no request, and size - 1 below would wrap.
    if (!size)
        return;
    // Indexed by the low two bits: bit 0 asks for low resolution, bit 1 turns mip mapping off, 3
    // does both.
    static constexpr uint32_t REQUESTS[4] = {0, GR_TEXTURE_LOW_RESOLUTION, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                             GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_LOW_RESOLUTION};
    // Must be tested before the cube case, because these values also have bit 7 set: 0x80 to 0xBF
    // go to the cube decoder, 0xC0 and up to this one.
    if ((data[0] & 0xC0) == 0xC0) {
        ImgBits* slices = nullptr;
        // GR_FORMATS is out of range on purpose: a decoder that reports success without setting
        // the format fails the check below.
        uint32_t format = GR_FORMATS, levels = 0, depth = 0;
        Coord2u dims;
        if (GrImageDecodeVolume(static_cast<uint32_t>(size - 1), data + 1, &slices, &format, &dims, &depth, &levels,
                                IMG_MEM_CATEGORY)) {
            // Comes before the loop because levels - 1 would wrap at zero levels.
            FUZZ_CHECK(slices && format < GR_FORMATS && levels >= 1 && depth >= 1);
            // Every slice holds the whole chain of its levels.
            for (uint32_t slice = 0; slice < depth; ++slice)
                FUZZ_CHECK(slices[slice] && slices[slice][0] && slices[slice][levels - 1]);
            ImgMemFree(slices);
        } else {
            FUZZ_CHECK(!slices);
        }
        return;
    }
    if (data[0] & 0x80) {
        ImgBits* faces = nullptr;
        uint32_t format = GR_FORMATS, levels = 0;
        Coord2u dims;
        if (GrImageDecodeCube(static_cast<uint32_t>(size - 1), data + 1, &faces, &format, &dims, &levels,
                              IMG_MEM_CATEGORY)) {
            FUZZ_CHECK(faces && format < GR_FORMATS && levels >= 1);
            FUZZ_CHECK(ImgMemValidateCube(faces, format, dims, levels));
            ImgMemFree(faces);
        } else {
            FUZZ_CHECK(!faces);
        }
        return;
    }
    // Bit 2 adds forced mip levels and bits 3 and 4 hold the level of detail: 2 | 8 means no mip
    // mapping at lod 1, and 16 means no flags at lod 2.
    const uint32_t request = REQUESTS[data[0] & 3] | ((data[0] & 4) ? GR_TEXTURE_FORCE_MIP_LEVELS : 0);
    const uint32_t lod = (data[0] >> 3) & 3;
    GrTexImage image;
    if (GrTex2dDecodeFile(data + 1, static_cast<uint32_t>(size - 1), "fuzz", GrTex2dKeyFlags(request),
                          GrTex2dLoadFlags(request), lod, nullptr, IMG_MEM_CATEGORY, 2, &image)) {
        FUZZ_CHECK(image.bits && image.format < GR_FORMATS && image.levels >= 1);
        // The level count is bounded before ImgMemValidate is given it.
        FUZZ_CHECK(image.levels <= ImgCalcFmtLevels(image.format, image.dims));
        FUZZ_CHECK(ImgMemValidate(image.bits, image.format, image.dims, image.levels));
        ImgMemFree(image.bits);
    } else {
        FUZZ_CHECK(!image.bits);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    struct Seed {
        const char* name;
        const wchar* file;
        uint32_t format;
        Coord2u dims;
        uint8_t request;
    };
    const Seed list[] = {
        {"dds-argb8888-64x32", u"seed.dds", GR_FORMAT_ARGB_8888, {64, 32}, 0},
        {"dds-dxt1-16x16-lowres", u"seed.dds", GR_FORMAT_DXT1, {16, 16}, 1},
        {"dds-dxt5-8x8-onelevel-lod1", u"seed.dds", GR_FORMAT_DXT5, {8, 8}, 2 | 8},
        {"atex-argb8888-16x16-lod2", u"seed.atex", GR_FORMAT_ARGB_8888, {16, 16}, 16},
        {"tga-argb8888-8x8-onelevel-lowres", u"seed.tga", GR_FORMAT_ARGB_8888, {8, 8}, 3},
        {"png-argb8888-32x4-forced", u"seed.png", GR_FORMAT_ARGB_8888, {32, 4}, 4},
    };
    // A DXT1 cube map for the cube loader.
    {
        ImgBits bits = ImgFuzzPattern(GR_FORMAT_DXT1, {16, 16}, 7);
        ImgByteArray out;
        GrImageEncodeByExtension(u"seed.dds", &out, bits, GR_FORMAT_DXT1, {16, 16}, ImgMemCountLevels(bits),
                                 TARGET_PLATFORM_WIN32, 0);
        FuzzBytes cube = ImgFuzzBytes(out);
        // Little-endian 0xFE00 in the DDS caps2 field at offset 112: the cube map flag 0x200 plus
        // the six face bits 0xFC00.
        cube[112] = 0x00;
        cube[113] = 0xFE;
        // What follows the 128 header bytes is one face with its levels. It is copied out first,
        // since inserting into cube may move its storage; five more copies make six faces.
        const FuzzBytes face(cube.begin() + 128, cube.end());
        for (int i = 1; i < 6; ++i)
            cube.insert(cube.end(), face.begin(), face.end());
        // Added last, as a leading byte would shift the offsets 112 and 128 used above.
        cube.insert(cube.begin(), 0x80);
        seeds->push_back({"cube-dxt1-16x16", cube});
        ImgMemFree(bits);
    }
    for (const Seed& s : list) {
        ImgBits bits = ImgFuzzPattern(s.format, s.dims, 7);
        ImgByteArray out;
        // Index 5 is the first letter after "seed.": dds and atex files get the whole chain, tga
        // and png a single level.
        const bool chained = s.file[5] == u'd' || s.file[5] == u'a';
        const uint32_t levels = chained ? ImgMemCountLevels(bits) : 1;
        GrImageEncodeByExtension(s.file, &out, bits, s.format, s.dims, levels, TARGET_PLATFORM_WIN32, 0);
        FuzzBytes bytes = ImgFuzzBytes(out);
        bytes.insert(bytes.begin(), s.request);
        seeds->push_back({s.name, bytes});
        ImgMemFree(bits);
    }
}
