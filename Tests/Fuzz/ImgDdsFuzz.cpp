// DDS files from outside: the streaming reader through the decode entry
// (with its level options) and through small input windows, and the
// whole-buffer header parser. A decoded image is a valid block of its
// layout.

#include "Tests/Fuzz/ImgFuzzSupport.h"

#include "Engine/Gr/Img/ImgDds.h"

namespace {

// Header bits of a volume.
constexpr uint32_t DDSD_DEPTH = 0x800000;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;

}  // namespace

void FuzzInit() {
    ImgFuzzInit();
}

void FuzzOne(const uint8_t* data, size_t size) {
    ImgFuzzOne(data, size);
    uint32_t format = 0, levels = 0, type = 0, depth = 0, flags = 0;
    Coord2u dims;
    if (size >= IMG_DDS_HEADER_BYTES &&
        ImgDdsParseHeader(data, static_cast<uint32_t>(size), &format, &dims, &depth, &levels, &type, &flags,
                          static_cast<uint32_t>(size), TARGET_PLATFORM_WIN32)) {
        FUZZ_CHECK(format < GR_FORMATS && levels >= 1 && dims.x && dims.y);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    struct Seed {
        const char* name;
        uint32_t format;
        Coord2u dims;
        uint32_t flags;
    };
    const Seed list[] = {
        {"argb8888-64x32", GR_FORMAT_ARGB_8888, {64, 32}, 0x24}, {"dxt1-16x16", GR_FORMAT_DXT1, {16, 16}, 0},
        {"dxt5-8x8", GR_FORMAT_DXT5, {8, 8}, 0x8},               {"l8-16x4", GR_FORMAT_L_8, {16, 4}, 0},
        {"vu88-4x4", GR_FORMAT_VU_88, {4, 4}, 0},                {"argb16f-4x4", GR_FORMAT_ARGB_16161616F, {4, 4}, 0},
        {"a8-8x8", GR_FORMAT_A_8, {8, 8}, 0},                    {"3dc-8x8", GR_FORMAT_3DC, {8, 8}, 0},
    };
    for (const Seed& s : list) {
        ImgBits bits = ImgFuzzPattern(s.format, s.dims, 7);
        ImgByteArray out;
        GrImageEncodeByExtension(u"seed.dds", &out, bits, s.format, s.dims, ImgMemCountLevels(bits),
                                 TARGET_PLATFORM_WIN32, s.flags);
        seeds->push_back({s.name, ImgFuzzBytes(out)});
        if (s.format == GR_FORMAT_DXT1) {
            // The same level chain six times over as a cube map.
            FuzzBytes cube = ImgFuzzBytes(out);
            cube[112] = 0x00;
            cube[113] = 0xFE;
            const FuzzBytes face(cube.begin() + 128, cube.end());
            for (int i = 1; i < 6; ++i)
                cube.insert(cube.end(), face.begin(), face.end());
            seeds->push_back({"dxt1-cube", cube});
        }
        if (s.format == GR_FORMAT_DXT1) {
            // A 64 x 64 cube whose faces store 7 levels, down to 1 x 1.
            ImgBits big = ImgFuzzPattern(s.format, Coord2u(64, 64), 11);
            ImgByteArray face;
            ImgDdsEncode(big, s.format, Coord2u(64, 64), ImgMemCountLevels(big), &face, TARGET_PLATFORM_WIN32, 0);
            ImgMemFree(big);
            FuzzBytes cube(face.Ptr(), face.Ptr() + IMG_DDS_HEADER_BYTES);
            ImgStoreU32(cube.data() + 28, 7);
            ImgStoreU32(cube.data() + 112, 0xFE00);
            for (uint32_t f = 0; f < 6; ++f) {
                cube.insert(cube.end(), face.Ptr() + IMG_DDS_HEADER_BYTES, face.Ptr() + face.Count());
                // The 2 x 2 and 1 x 1 blocks.
                for (uint32_t i = 0; i < 16; ++i)
                    cube.push_back(static_cast<uint8_t>(f * 16 + i));
            }
            seeds->push_back({"dxt1-cube-64x64-7-levels", cube});
        }
        ImgMemFree(bits);
    }
    // Volumes: each slice's level chain after the one before, in slice
    // blocks (plain formats) and in one block read per slice (DXT1).
    const struct {
        const char* name;
        uint32_t format;
        Coord2u dims;
        uint32_t depth;
    } volumes[] = {{"l8-4x4-volume-3", GR_FORMAT_L_8, {4, 4}, 3},
                   {"argb8888-8x4-volume-2", GR_FORMAT_ARGB_8888, {8, 4}, 2},
                   {"dxt1-8x8-volume-4", GR_FORMAT_DXT1, {8, 8}, 4}};
    for (const auto& v : volumes) {
        ImgBits bits = ImgFuzzPattern(v.format, v.dims, 13);
        ImgByteArray slice;
        ImgDdsEncode(bits, v.format, v.dims, ImgMemCountLevels(bits), &slice, TARGET_PLATFORM_WIN32, 0);
        ImgMemFree(bits);
        FuzzBytes volume(slice.Ptr(), slice.Ptr() + IMG_DDS_HEADER_BYTES);
        ImgStoreU32(volume.data() + 8, ImgLoadU32(volume.data() + 8) | DDSD_DEPTH);
        ImgStoreU32(volume.data() + 24, v.depth);
        ImgStoreU32(volume.data() + 112, DDSCAPS2_VOLUME);
        for (uint32_t i = 0; i < v.depth; ++i)
            volume.insert(volume.end(), slice.Ptr() + IMG_DDS_HEADER_BYTES, slice.Ptr() + slice.Count());
        seeds->push_back({v.name, volume});
    }
}
