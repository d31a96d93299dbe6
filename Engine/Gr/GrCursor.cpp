/*
 * Tells whether a hardware cursor can be shown and builds the default arrow, by turning the
 * characters of ARROW into texels of a 32-bit image and making a texture of it.
 */
#include "Engine/Gr/GrCursor.h"

#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgMem.h"

#include <cstring>

namespace {

constexpr uint32_t CURSOR_CATEGORY = 72;

// The arrow: '#' outline, '.' fill, rows from the top, hotspot at (0, 0).
constexpr const char* ARROW[] = {
    "#",           "##",          "#.#",          "#..#",         "#...#",        "#....#",
    "#.....#",     "#......#",    "#.......#",    "#........#",   "#.........#",  "#......#####",
    "#...#..#",    "#..##..#",    "#.#  #..#",    "##   #..#",    "#     #..#",   "      #..#",
    "       ##",
};

}  // namespace

uint32_t GrQueryCursorCaps() {
    return GrGetActiveDevice() ? GR_CURSOR_CAP_HARDWARE : 0;
}

CIGrTexture* GrTexCreateCursorPlaceholder() {
    const Coord2u dims = {GR_CURSOR_SIZE, GR_CURSOR_SIZE};
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 1, CURSOR_CATEGORY);
    uint8_t* texels = bits[0];
    // Texels that no character touches, and the spaces inside the arrow, keep this zero and so are
    // fully transparent.
    memset(texels, 0, GR_CURSOR_SIZE * GR_CURSOR_SIZE * 4);
    for (uint32_t y = 0; y < sizeof(ARROW) / sizeof(ARROW[0]); ++y) {
        // Rows differ in length, so the terminating zero ends each one: "#.#" gives black, white,
        // black and leaves the other 29 texels of its row alone.
        for (uint32_t x = 0; ARROW[y][x] && x < GR_CURSOR_SIZE; ++x) {
            const char c = ARROW[y][x];
            if (c == ' ')
                continue;
            // Bytes blue, green, red, alpha.
            const uint8_t shade = c == '#' ? 0x00 : 0xFF;
            uint8_t* texel = texels + 4 * (y * GR_CURSOR_SIZE + x);
            texel[0] = texel[1] = texel[2] = shade;
            texel[3] = 0xFF;
        }
    }
    GrTextureCreateParams params;
    params.dims = dims;
    params.levels = 1;
    params.flags = GR_TEXTURE_CURSOR | GR_TEXTURE_TRANSFER_OWNERSHIP;
    params.category = CURSOR_CATEGORY;
    return GrTextureCreate(bits, GR_FORMAT_ARGB_8888, params);
}
