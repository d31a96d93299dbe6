// Picture files from outside (JPEG, PNG, BMP, TGA, TIFF, GIF, PSD, PCX
// and DCX): the whole-buffer decode with its level options and the
// streaming decoder through small windows. A decoded image is a valid block
// of its layout.

#include "Tests/Fuzz/ImgFuzzSupport.h"
#include "Tests/Support/LibjpegWrite.h"

namespace {

// Makes a JPEG through libjpeg rather than the engine's own encoder, to reach sampling factors,
// restarts and scan layouts that the extension-based encode call has no arguments for.
FuzzBytes LibjpegSeed(uint32_t width, uint32_t height, uint32_t components, uint32_t h, uint32_t v,
                      uint32_t restart, bool separateScans = false) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * components * height);
    // Rows are packed without padding, width * components bytes each. The gradient wraps at 256:
    // in row 1, byte 2 is 2 * 5 + 9 = 19, and byte 60 is 309 - 256 = 53.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t i = 0; i < width * components; ++i)
            rows[y * width * components + i] = static_cast<uint8_t>(i * 5 + y * 9);
    TestSupport::LibjpegOptions o;
    o.components = components;
    o.h = h;
    o.v = v;
    o.restart = restart;
    o.separateScans = separateScans;
    o.quality = 75;
    return TestSupport::LibjpegWrite(rows.data(), width, height, o);
}

}  // namespace

void FuzzInit() {
    ImgFuzzInit();
}

// A first pass without an output block asks only for the format and size, and inputs it refuses
// end here. The others go through ImgFuzzOne, where the input's length picks the options and the
// window: 100 bytes use flags[0] and windows of 1 + 100 % 13 = 10 bytes.
void FuzzOne(const uint8_t* data, size_t size) {
    uint32_t format = GR_FORMATS, levels = 0;
    Coord2u dims;
    if (!GrImageDecode(static_cast<uint32_t>(size), data, nullptr, &format, &dims, &levels, IMG_MEM_CATEGORY, nullptr,
                       TARGET_PLATFORM_WIN32, 0))
        return;
    FUZZ_CHECK(format < GR_FORMATS && dims.x && dims.y);
    ImgFuzzOne(data, size);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    struct Seed {
        const char* name;
        const wchar* file;
        uint32_t format;
        Coord2u dims;
    };
    // Only the extension of the file name matters: it selects the encoder, and no file of that
    // name is written here. Several sizes are odd or no multiple of 4 or 8, which brings row
    // padding and partial blocks into play.
    const Seed list[] = {
        {"jpeg-xrgb-33x17", u"a.jpg", GR_FORMAT_XRGB_8888, {33, 17}},
        {"jpeg-rgb-8x8", u"a.jpg", GR_FORMAT_RGB_888, {8, 8}},
        {"png-argb-5x3", u"a.png", GR_FORMAT_ARGB_8888, {5, 3}},
        {"png-rgb-4x2", u"a.png", GR_FORMAT_RGB_888, {4, 2}},
        {"png-xrgb-3x2", u"a.png", GR_FORMAT_XRGB_8888, {3, 2}},
        {"bmp-xrgb-5x3", u"a.bmp", GR_FORMAT_XRGB_8888, {5, 3}},
        {"bmp-rgb888-3x2", u"a.bmp", GR_FORMAT_RGB_888, {3, 2}},
        {"bmp-rgb565-4x2", u"a.bmp", GR_FORMAT_RGB_565, {4, 2}},
        {"bmp-p8-9x4", u"a.bmp", GR_FORMAT_P_8, {9, 4}},
        {"tga-argb-6x3", u"a.tga", GR_FORMAT_ARGB_8888, {6, 3}},
        {"tga-l8-9x2", u"a.tga", GR_FORMAT_L_8, {9, 2}},
        {"tga-argb1555-3x3", u"a.tga", GR_FORMAT_ARGB_1555, {3, 3}},
        {"tiff-r32f-5x3", u"a.tif", GR_FORMAT_R_32F, {5, 3}},
        {"gif-rgb888-40x30", u"a.gif", GR_FORMAT_RGB_888, {40, 30}},
        {"psd-argb-4x3", u"a.psd", GR_FORMAT_ARGB_8888, {4, 3}},
        {"psd-l8-3x3", u"a.psd", GR_FORMAT_L_8, {3, 3}},
        {"pcx-rgb888-6x3", u"a.pcx", GR_FORMAT_RGB_888, {6, 3}},
        {"pcx-l8-5x2", u"a.pcx", GR_FORMAT_L_8, {5, 2}},
    };
    for (const Seed& s : list) {
        // The pattern starts from a constant, so the seeds are the same on every run.
        ImgBits bits = ImgFuzzPattern(s.format, s.dims, 11);
        ImgByteArray out;
        // A format the encoder refuses just leaves its seed out. The single level passed here
        // keeps the smaller levels of the pattern out of the file.
        if (GrImageEncodeByExtension(s.file, &out, bits, s.format, s.dims, 1, TARGET_PLATFORM_WIN32, 0))
            seeds->push_back({s.name, ImgFuzzBytes(out)});
        ImgMemFree(bits);
    }
    // Flat pictures: the run-length writers compress them.
    const struct {
        const char* name;
        const wchar* file;
        uint32_t format;
    } flat[] = {{"bmp-rle8-20x3", u"a.rle", GR_FORMAT_P_8}, {"tga-rle-rgb888-20x3", u"a.tga", GR_FORMAT_RGB_888}};
    for (const auto& f : flat) {
        ImgBits bits = ImgMemAlloc(f.format, Coord2u(20, 3), 1, IMG_MEM_CATEGORY);
        const uint32_t size = static_cast<uint32_t>(ImgCalcFmtLevelSize(f.format, Coord2u(20, 3), 0));
        // The first half is one long run, the second counts up so that neighbours differ; the
        // writers thus emit both runs and literal stretches. For 20 x 3 at one byte a pixel, bytes
        // 0 to 29 are 3 and the rest are 30 to 59.
        for (uint32_t i = 0; i < size; ++i)
            bits[0][i] = static_cast<uint8_t>(i < size / 2 ? 3 : i);
        ImgByteArray out;
        if (GrImageEncodeByExtension(f.file, &out, bits, f.format, Coord2u(20, 3), 1, TARGET_PLATFORM_WIN32, 0))
            seeds->push_back({f.name, ImgFuzzBytes(out)});
        ImgMemFree(bits);
    }
    // Pictures of more than a million pixels, in long runs: whole, and the
    // paletted one in windows.
    const struct {
        const char* name;
        const wchar* file;
        uint32_t format;
    } large[] = {{"png-rgb888-1280x1024-bands", u"a.png", GR_FORMAT_RGB_888},
                 {"bmp-rle8-1280x1024-bands", u"a.rle", GR_FORMAT_P_8},
                 {"gif-rgb888-1280x1024-bands", u"a.gif", GR_FORMAT_RGB_888}};
    for (const auto& f : large) {
        const Coord2u dims(1280, 1024);
        ImgBits bits = ImgMemAlloc(f.format, dims, 1, IMG_MEM_CATEGORY);
        const uint32_t pitch = ImgCalcFmtPitch(f.format, dims.x, 0);
        // Bands of 64 equal rows: 1024 / 64 gives 16 bands with values 0, 17 and so on up to 15 *
        // 17 = 255. Rows advance by the pitch, which is in bytes, so the same loop fits one and
        // three bytes a pixel.
        for (uint32_t y = 0; y < dims.y; ++y)
            for (uint32_t i = 0; i < pitch; ++i)
                bits[0][size_t(y) * pitch + i] = static_cast<uint8_t>(y / 64 * 17);
        ImgByteArray out;
        if (GrImageEncodeByExtension(f.file, &out, bits, f.format, dims, 1, TARGET_PLATFORM_WIN32, 0))
            seeds->push_back({f.name, ImgFuzzBytes(out)});
        ImgMemFree(bits);
    }
    {
        // Unlike the pictures above, this one is encoded with all its levels, the count being
        // taken from the block.
        ImgBits chain = ImgFuzzPattern(GR_FORMAT_L_8, Coord2u(8, 4), 5);
        ImgByteArray out;
        if (GrImageEncodeByExtension(u"a.dcx", &out, chain, GR_FORMAT_L_8, Coord2u(8, 4), ImgMemCountLevels(chain),
                                     TARGET_PLATFORM_WIN32, 0))
            seeds->push_back({"dcx-l8-8x4-chain", ImgFuzzBytes(out)});
        ImgMemFree(chain);
    }
    // Grey at 17 x 9 needs 3 x 2 blocks of 8 x 8, with the last column and row only partly
    // covered.
    seeds->push_back({"jpeg-grey-17x9-restart", LibjpegSeed(17, 9, 1, 1, 1, 1)});
    // Factors 2 and 1 halve the colour across only, so a unit is 16 x 8 pixels and the second one
    // holds just 4 of its 16 columns.
    seeds->push_back({"jpeg-422-20x8", LibjpegSeed(20, 8, 3, 2, 1, 0)});
    // Factors 2 and 2 halve the colour both ways: units of 16 x 16, two by two of them for 24 x
    // 24, with restarts between.
    seeds->push_back({"jpeg-420-restart-24x24", LibjpegSeed(24, 24, 3, 2, 2, 2)});
    seeds->push_back({"jpeg-420-separate-scans-40x24", LibjpegSeed(40, 24, 3, 2, 2, 0, true)});
}
