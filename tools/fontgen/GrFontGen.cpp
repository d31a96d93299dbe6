// Writes the built-in font's glyph data: the 94 characters '!' to '~' of a
// monospaced TrueType face rasterised with FreeType into an 18 x 21 cell and
// run-length coded as the font files are. Run by hand; its output is
// Engine/Gr/GrFontBuiltInData.inc.
//
//   g++ -std=c++20 -I. tools/fontgen/GrFontGen.cpp Engine/Gr/GrGlyph.cpp \
//       $(pkg-config --cflags --libs freetype2) -o /tmp/fontgen
//   /tmp/fontgen /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf > Engine/Gr/GrFontBuiltInData.inc

#include "Engine/Gr/GrGlyph.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s face.ttf\n", argv[0]);
        return 2;
    }
    const int cellY = 21, pixelSize = 17;
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, argv[1], 0, &face) || FT_Set_Pixel_Sizes(face, 0, pixelSize))
        return 1;
    const int ascent = int(face->size->metrics.ascender >> 6);
    std::vector<uint8_t> out;
    for (unsigned ch = 0x21; ch <= 0x7E; ++ch) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL))
            return 1;
        const FT_Bitmap& bm = face->glyph->bitmap;
        int top = std::max(0, ascent - face->glyph->bitmap_top);
        int w = std::max(1, int(bm.width)), h = std::max(1, int(bm.rows));
        h = std::min(h, cellY - top);
        std::vector<uint8_t> pixels(size_t(w) * h, 0);
        for (int y = 0; y < h && y < int(bm.rows); ++y)
            for (int x = 0; x < int(bm.width); ++x)
                pixels[size_t(y) * w + x] = bm.buffer[y * bm.pitch + x];
        FntRleEncode(pixels.data(), uint32_t(w), uint32_t(h), uint32_t(top), &out);
    }
    std::printf("// The built-in font's glyph data, written by tools/fontgen/GrFontGen.cpp.\n");
    std::printf("// %zu bytes, 94 glyphs from 0x21.\n", out.size());
    for (size_t i = 0; i < out.size(); ++i)
        std::printf("0x%02X,%s", out[i], (i % 16 == 15) ? "\n" : "");
    std::printf("\n");
    return 0;
}
