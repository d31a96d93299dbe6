/*
 * Reads and writes PNG files through the GDI+ codec and parses only the header itself. The probe
 * takes format and size from IHDR; the decoder must then get those same dims and a block allocated
 * for them, which the codec fills. The encoder first converts pixels whose layout the codec is not
 * given directly. Decoding and encoding return 0 when the codec is not ready.
 */
#include "Engine/Gr/Img/ImgPng.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Kits/Image/ImageCodec.h"

#include <cstring>

namespace {

constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t COLOUR_RGB = 2;
constexpr uint8_t COLOUR_RGBA = 6;
// Tag, width, height, bit depth, colour type.
constexpr uint32_t IHDR_FIELDS = 4 + 4 + 4 + 1 + 1;

// PNG numbers are stored high byte first: 0, 0, 1, 0 gives 256. The cast keeps a top byte of 128
// or more from being shifted into an int's sign bit.
uint32_t LoadBigU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

CGdiplusEncoder* PngCodec() {
    CGdiplusEncoder* codec = CGdiplusEncoder::Get(CGdiplusEncoder::CODEC_PNG);
    return codec->Ready() ? codec : nullptr;
}

}  // namespace

uint32_t ImgPngProbe(const uint8_t* data, uint32_t bytes, uint32_t* format, Coord2u* dims, uint32_t* levels) {
    if (bytes < sizeof(PNG_SIGNATURE) || memcmp(data, PNG_SIGNATURE, sizeof(PNG_SIGNATURE)) != 0)
        return 0;
    // The first IHDR tag found decides. Adding to i, instead of subtracting from bytes, keeps the
    // bound right for files of 8 to 13 bytes, where the difference would wrap.
    for (uint32_t i = 0; i + IHDR_FIELDS <= bytes; ++i) {
        if (memcmp(data + i, "IHDR", 4) != 0)
            continue;
        const uint32_t width = LoadBigU32(data + i + 4), height = LoadBigU32(data + i + 8);
        const uint8_t depth = data[i + 12], colour = data[i + 13];
        if (depth != 8 || (colour != COLOUR_RGB && colour != COLOUR_RGBA))
            return 0;
        // Refusing here keeps an empty or oversized image from reaching an allocation.
        if (!width || !height || width > IMG_MAX_DIM || height > IMG_MAX_DIM)
            return 0;
        const uint32_t found = colour == COLOUR_RGB ? GR_FORMAT_RGB_888 : GR_FORMAT_ARGB_8888;
        return ImgPictureFound(found, Coord2u(width, height), 1, format, dims, levels);
    }
    return 0;
}

uint32_t ImgPngDecode(const uint8_t* data, uint32_t bytes, uint32_t format, Coord2u dims, uint32_t levels,
                      int32_t platform, ImgBits bits) {
    ASSERTMSG(levels == 1, "levels == 1");
    ASSERTMSG(format == GR_FORMAT_RGB_888 || format == GR_FORMAT_ARGB_8888 || format == GR_FORMAT_XRGB_8888,
              "(format == GR_FORMAT_RGB_888) || (format == GR_FORMAT_ARGB_8888) || (format == GR_FORMAT_XRGB_8888)");
    ASSERTMSG(platform == TARGET_PLATFORM_WIN32, "platform == TARGET_PLATFORM_WIN32");
    CGdiplusEncoder* codec = PngCodec();
    if (!codec)
        return 0;
    // XRGB shares the 32-bit layout with ARGB, so its X byte receives the alpha.
    const uint32_t layout = ImgFmtGetBitCount(format) < 32 ? IMAGE_LAYOUT_BGR : IMAGE_LAYOUT_BGRA;
    return codec->DecodePng(data, bytes, dims.x, dims.y, layout, bits[0], ImgCalcFmtPitch(format, dims.x, 0));
}

uint32_t ImgPngEncode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, ImgByteArray* output,
                      int32_t, uint32_t) {
    if ((format != GR_FORMAT_ARGB_8888 && format != GR_FORMAT_XRGB_8888 && format != GR_FORMAT_RGB_888) ||
        levels != 1 || !dims.x || !dims.y)
        return 0;
    CGdiplusEncoder* codec = PngCodec();
    if (!codec)
        return 0;
    // ARGB as it is; the others as 24-bit rows when the width is a multiple
    // of 4, else as 32-bit rows of XRGB whose X byte is written as alpha
    // (24-bit pixels get 255).
    const bool rows24 = format != GR_FORMAT_ARGB_8888 && dims.x % 4 == 0;
    // A width divisible by 4 makes 24-bit rows a multiple of 4 bytes long: 4 pixels take 12.
    const uint32_t layout = rows24 ? IMAGE_LAYOUT_BGR : IMAGE_LAYOUT_BGRA;
    const uint32_t handed = rows24                           ? GR_FORMAT_RGB_888
                            : format == GR_FORMAT_XRGB_8888 ? GR_FORMAT_XRGB_8888
                                                            : GR_FORMAT_ARGB_8888;
    const uint32_t pitch = ImgCalcFmtPitch(handed, dims.x, 0);
    const uint8_t* pixels = bits[0];
    ImgBits temp = nullptr;
    // XRGB 8 wide is copied to RGB and RGB 3 wide to ARGB; XRGB 3 wide goes out uncopied.
    if (handed != format) {
        temp = ImgMemAlloc(handed, dims, 1, IMG_MEM_CATEGORY);
        if (!temp)
            return 0;
        ImgBltRegion(handed, temp[0], pitch, format, bits[0], ImgCalcFmtPitch(format, dims.x, 0), dims.x, dims.y);
        pixels = temp[0];
    }
    const bool saved = codec->EncodePng(pixels, dims.x, dims.y, pitch, layout, output);
    // Must follow EncodePng, because pixels may point into temp.
    ImgMemFree(temp);
    return saved ? 1 : 0;
}
